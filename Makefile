# Thin wrapper: every target installs what is missing, configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure game build run test test-sanitize test-threads bench screenshots icons install package clean web serve test-web bench-web lighthouse

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNEBOLT_WERROR=ON >/dev/null

# The game alone (what `make run` starts); `build` adds the tests and the benchmarks.
game: configure
	@cmake --build $(BUILD) -j $(JOBS) --target dunebolt

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: game
	@bash scripts/run-game $(BUILD)/dunebolt $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
test-sanitize: deps
	@bash scripts/test-sanitize $(BUILD)-sanitize $(JOBS)

# The tests whose code starts threads, under ThreadSanitizer, in their own build folder.
test-threads: deps
	@bash scripts/test-threads $(BUILD)-tsan $(JOBS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target dunebolt-bench
	@$(BUILD)/dunebolt-bench $(ARGS)

screenshots: game
	@bash scripts/screenshots $(BUILD)/dunebolt docs/screenshots

icons: game
	@bash scripts/icons $(BUILD)/dunebolt

# make install PREFIX=/usr/local (default), or any folder: bin/, share/dunebolt, launcher, icons.
PREFIX ?= /usr/local
install: game
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the installed tree, in $(BUILD)/.
package: game
	@cd $(BUILD) && cpack -G DEB

# The browser build (WebAssembly, WebGL 2): the page's files in build-web/site/ (what a deployment
# copies), its local server (this machine only; HOST=0.0.0.0 for a phone on the network) and its
# browser tests.
PORT ?= 8080
HOST ?= 127.0.0.1
web:
	@JOBS=$(JOBS) bash scripts/build-web build-web

serve: web
	@node scripts/serve-web.mjs build-web/site $(PORT) $(HOST)

test-web:
	@JOBS=$(JOBS) bash scripts/test-web

# The page in headless chromium: its start-up, and its course frame against the native --gles frame.
bench-web:
	@JOBS=$(JOBS) bash scripts/bench-web

# Lighthouse's mobile audit of the served page, and its first visit over a throttled connection.
lighthouse:
	@JOBS=$(JOBS) bash scripts/lighthouse

clean:
	@rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-tsan build-web
