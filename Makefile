# Entry points: make (build), make run (build and play), make test (build and run every test, also
# in a sanitizer build). Each first installs whatever Debian packages are missing.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
PORT ?= 8000
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build asan web serve run test bench soak fuzz screenshots install package format lint clean

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DHANOI_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# The game as a static site in $(WEB_BUILD) (emscripten; emcc finds its node modules through NODE_PATH).
web: deps
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve: web
	@echo "Turnurile din Hanoi: http://127.0.0.1:$(PORT)/ (Ctrl+C stops the server)"
	@python3 -m http.server $(PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)

# The DevTools client of the browser tests and benchmarks, as the lockfile pins it.
tests/browser/node_modules/.package-lock.json: tests/browser/package-lock.json
	cd tests/browser && npm ci --no-audit --no-fund

run: build
	./$(BUILD)/hanoi

# The window and web tests run against the normal build; the sanitizer build runs everything else.
test: build asan web tests/browser/node_modules/.package-lock.json
	@cmake -S . -B $(BUILD) -DHANOI_WEB_BUILD=$(CURDIR)/$(WEB_BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'window|web'

soak: asan
	bash tests/monkey/soak.sh $(ASAN_BUILD)

fuzz: deps
	bash tests/fuzz/run.sh $(BUILD) 60

screenshots: build
	bash scripts/screenshots.sh $(BUILD)

bench: build web tests/browser/node_modules/.package-lock.json
	@cmake --build $(BUILD) -j $(JOBS) --target delay_bench spin present_probe click_latency
	bash bench/run.sh $(BUILD) $(WEB_BUILD)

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
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
