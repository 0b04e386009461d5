# Entry points: make (build), make run (build and play), make test (build and run every test, also
# in a sanitizer build). Each first installs whatever Debian packages are missing.
BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build asan windows run test bench soak fuzz screenshots install package format lint clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DHANOI_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The Windows programs and hanoi-windows.zip, cross-compiled with mingw-w64; their tests run under
# wine against the Linux build's replay tool.
windows: deps build
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DHANOI_LINUX_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

run: build
	./$(BUILD)/hanoi

# The window tests run against the normal build; the sanitizer build runs everything else.
test: build asan windows
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE window
	cd $(WINDOWS_BUILD) && ctest --output-on-failure

soak: asan
	bash tests/monkey/soak.sh $(ASAN_BUILD)

fuzz: deps
	bash tests/fuzz/run.sh $(BUILD) 60

screenshots: build
	bash scripts/screenshots.sh $(BUILD)

bench: build windows
	@cmake --build $(BUILD) -j $(JOBS) --target delay_bench spin present_probe click_latency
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
