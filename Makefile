# Entry points: make (build the game and the replay tool), make run (build and play), make test
# (build and run every test, also in a sanitizer build), make lint (formatting and static checks),
# make test-install (the Debian package installed system-wide, run and purged; as root), make bench.
# Each first installs whatever Debian packages are missing: make and make run only what building
# and playing need, every other command all the rest too.
BUILD ?= build
# CMake's own makefiles run make within make: no "Entering directory" lines from them.
MAKEFLAGS += --no-print-directory
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
PORT ?= 8000
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
# Most window, page and wine tests wait (on the game's timed screens, a browser, a compositor): a
# few more of them at once than there are cores.
TEST_JOBS ?= $(shell echo $$(($(JOBS) + 3)))
PREFIX ?= /usr/local
DESTDIR ?=
# A user's build shows compiler warnings; the project's own checks stop on them (set for a target,
# the value holds for every build it depends on). CMake prints no progress lines (only what goes
# wrong, and the game).
WARNINGS_AS_ERRORS = OFF
test lint test-install test-fresh bench soak fuzz: WARNINGS_AS_ERRORS = ON
CMAKE_FLAGS = -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS) -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF

.PHONY: all deps deps-run configure configure-all build build-all asan web serve windows run test test-install test-fresh bench soak fuzz screenshots install package format lint clean

all: build

deps:
	@bash scripts/install-deps.sh all

deps-run:
	@bash scripts/install-deps.sh run

# configure leaves the tests out, whatever is installed; configure-all puts them in, and later
# configures keep them (the cache holds BUILD_TESTING).
# Installed, the programs go where Debian keeps games.
configure: deps-run
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DHANOI_GAMES_DIR=games >/dev/null

configure-all: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DHANOI_GAMES_DIR=games -DBUILD_TESTING=ON >/dev/null

# The game and the replay tool; the tests are built by make test, the benchmarks by make bench.
build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target hanoi hanoi-replay

build-all: configure-all
	@cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DHANOI_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The game as a static site in $(WEB_BUILD)/site (emscripten; emcc finds its node modules through NODE_PATH).
# Emscripten's CMake toolchain named directly: emcmake would print its command line every time.
EMSCRIPTEN_TOOLCHAIN = $(shell em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
web: deps
	@NODE_PATH=/usr/share/nodejs cmake -S . -B $(WEB_BUILD) $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=$(EMSCRIPTEN_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The site alone, as a static host would serve it (web/serve.js).
serve: web
	@node web/serve.js $(WEB_BUILD)/site $(PORT)

# The DevTools client of the browser tests and benchmarks, as the lockfile pins it.
tests/browser/node_modules/.package-lock.json: tests/browser/package-lock.json
	cd tests/browser && npm ci --no-audit --no-fund

# The Windows programs and hanoi-windows.zip, cross-compiled with mingw-w64; their tests run under
# wine against the Linux build's replay tool.
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_FLAGS) --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DHANOI_LINUX_BUILD=$(abspath $(BUILD)) -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/hanoi

# The window and web tests run against the normal build; the sanitizer build runs everything else;
# the Windows programs are tested under wine. The system-wide install of the package is make
# test-install's.
test: build-all asan web windows tests/browser/node_modules/.package-lock.json
	@cmake -S . -B $(BUILD) -DHANOI_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) -LE install
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'window|web|install'
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

test-install: build-all
	@[ "$$(id -u)" -eq 0 ] || { echo "make test-install installs the package system-wide: run it as root"; exit 1; }
	cd $(BUILD) && ctest --output-on-failure -L install

# The README's set-up on pristine roots of Debian $(DEBIAN) (12 or 13; mmdebstrap), each route as a
# newcomer runs it (ROUTES, or the release's own); as root. The replay tool built here draws the
# menu every root's build must match.
DEBIAN ?= 12
ROUTES ?=
test-fresh: deps build
	@[ "$$(id -u)" -eq 0 ] || { echo "make test-fresh builds Debian roots: run it as root"; exit 1; }
	@bash scripts/test-fresh.sh $(BUILD) $(DEBIAN) $(ROUTES)

soak: asan
	bash tests/monkey/soak.sh $(ASAN_BUILD)

fuzz: deps
	bash tests/fuzz/run.sh $(BUILD) 60

screenshots: deps build
	bash scripts/screenshots.sh $(BUILD)

bench: configure-all web windows tests/browser/node_modules/.package-lock.json
	@cmake --build $(BUILD) -j $(JOBS) --target hanoi hanoi-replay delay_bench spin present_probe click_latency png_probe wait_probe fill_bench x11_floor wayland_floor
	bash bench/run.sh $(BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)

# Under a umask of 022, so that the directories installed or packaged are readable by everyone.
install: build
	umask 022 && DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

package: deps build
	cd $(BUILD) && umask 022 && cpack

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Every build first: a compiler warning in any of them fails it; then each build's static checks.
lint: build-all asan web windows
	JOBS=$(JOBS) bash scripts/lint.sh $(BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
