// hostile_process.cpp: the launches of hostile_process.h, as options of the tests' process runner.
#include "hostile_process.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace scenario::hostile {
namespace {

// An empty result means the run keeps the current user, either because no change was asked for or
// because only root can switch.
std::optional<support::User> nobody_if_root(bool unprivileged) {
    if (!unprivileged || geteuid() != 0)
        return std::nullopt;
    // The numeric ids serve when the system has no entry for nobody.
    support::User who{65534, 65534};
    if (const passwd *pw = getpwnam("nobody"))
        who = {pw->pw_uid, pw->pw_gid};
    return who;
}

// hanoi-replay where the user nobody can run it from.
const support::PublicCopy &public_copy() {
    // Made on the first call and then shared by the later launches until the tests end.
    static const support::PublicCopy copy(HANOI_REPLAY);
    return copy;
}

std::vector<std::string> command(const Launch &how) {
    // Uses the same condition as options(), so the copy is run exactly when the user is switched.
    std::vector<std::string> argv{nobody_if_root(how.unprivileged) ? public_copy().binary : HANOI_REPLAY};
    argv.insert(argv.end(), how.args.begin(), how.args.end());
    return argv;
}

// The script goes in as a file, so that a run reads it at its own pace while the test does other
// things.
support::RunOptions options(const Launch &how, const TempDir &io) {
    support::RunOptions o = how;
    o.user = nobody_if_root(how.unprivileged);
    if (o.user)
        o.env = public_copy().env;
    if (how.input == support::Input::Text) {
        o.input = support::Input::File;
        o.input_path = io.path() + "/script";
        std::ofstream(o.input_path, std::ios::binary) << how.script;
    }
    return o;
}

} // namespace

// A missing file and an empty one look the same to the caller.
std::string file_text(const std::string &path) { return support::read_file(path).value_or(""); }

// io_ is declared before process_, so its directory exists when options() writes the script there,
// and it outlives the process object. Swapping the two members would break this.
Child::Child(const Launch &how) : process_(command(how), "", options(how, io_)) {}

bool Child::read_until(const std::string &text) { return process_.read_until(text); }

support::RunResult Child::finish() { return process_.finish(); }

support::RunResult run(const Launch &how) { return Child(how).finish(); }

bool unprivileged_runs_meet_permissions() {
    const std::optional<support::User> who = nobody_if_root(true);
    // Without a switch of user there is nothing to probe, as the answer is needed only for root.
    if (!who)
        return true;
    const TempDir dir;
    chmod(dir.path().c_str(), 0555);
    support::RunOptions o;
    o.dir = dir.path();
    o.user = who;
    // The shell tries to create a file in a directory without write permission. A status other
    // than 0 means that nobody was refused.
    const bool refused = support::run_process({"/bin/sh", "-c", ": > probe"}, "", o).status != 0;
    // Write permission is given back before dir goes out of scope.
    chmod(dir.path().c_str(), 0755);
    return refused;
}

} // namespace scenario::hostile
