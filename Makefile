# Entry points: make (build the game and the replay tool), make run (build and play), make test
# (build and run every test, also in a sanitizer build), make lint (formatting and static checks),
# make test-install (the Debian package installed system-wide, run and purged; as root), make bench.
# Each first installs whatever Debian packages are missing.
BUILD ?= build
# CMake's own makefiles run make within make: no "Entering directory" lines from them.
MAKEFLAGS += --no-print-directory
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure build build-all asan windows run test test-install bench soak fuzz screenshots install package format lint clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) >/dev/null

# The game and the replay tool; the tests are built by make test, the benchmarks by make bench.
build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target hanoi hanoi-replay

build-all: configure
	@cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DHANOI_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The Windows programs and hanoi-windows.zip, cross-compiled with mingw-w64; their tests run under
# wine against the Linux build's replay tool.
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DHANOI_LINUX_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/hanoi

# The window tests run against the normal build; the sanitizer build runs everything else. The
# system-wide install of the package is make test-install's.
test: build-all asan windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE install
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'window|install'
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

test-install: build-all
	@[ "$$(id -u)" -eq 0 ] || { echo "make test-install installs the package system-wide: run it as root"; exit 1; }
	cd $(BUILD) && ctest --output-on-failure -L install

soak: asan
	bash tests/monkey/soak.sh $(ASAN_BUILD)

fuzz: deps
	bash tests/fuzz/run.sh $(BUILD) 60

screenshots: build
	bash scripts/screenshots.sh $(BUILD)

bench: build windows
	@cmake --build $(BUILD) -j $(JOBS) --target delay_bench spin present_probe click_latency png_probe
	bash bench/run.sh $(BUILD) $(WINDOWS_BUILD)

# Under a umask of 022, so that the directories installed or packaged are readable by everyone.
install: build
	umask 022 && DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && umask 022 && cpack

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

lint: build
	bash scripts/lint.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD)
