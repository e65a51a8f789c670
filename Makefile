# Two commands for players and developers:
#   make run   install what is missing, build, generate the data, start the game
#   make test  the same set-up, then every test
BUILD_DIR ?= build
JOBS      ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build run test test-unit test-sanitized fuzz soak stress bench install package clean format lint

all: build

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/game && ./kavrok

# Every test: the unit, flow and end-to-end tests of the main build, the same tests under the address,
# undefined-behaviour and thread sanitizers, each fuzz target for FUZZ_SECONDS, and a short soak of the
# real program with a random player.
FUZZ_SECONDS ?= 20
SOAK_SECONDS ?= 120
test: test-unit test-sanitized fuzz soak

test-unit: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitized: deps
	JOBS=$(JOBS) bash tools/sanitized-tests.sh all

fuzz: build
	KAVROK_DATA_DIR=$(CURDIR)/$(BUILD_DIR)/game bash tools/fuzz.sh $(FUZZ_SECONDS)

soak: build
	bash tools/soak.sh $(SOAK_SECONDS) $(CURDIR)/$(BUILD_DIR)/game

# Not part of test: the whole suite STRESS_RUNS times with every core busy, then once on two cores.
STRESS_RUNS ?= 10
stress: build
	bash tools/stress-tests.sh $(STRESS_RUNS) $(BUILD_DIR)

bench: build
	@for b in $(BUILD_DIR)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	@test -n "$(PREFIX)" || echo "installing into /usr/local (set PREFIX=... to choose)"
	cmake --install $(BUILD_DIR) --prefix $(or $(PREFIX),/usr/local)

# The Debian package, into $(BUILD_DIR)/package/ (docs/packaging.md).
package: build
	cd $(BUILD_DIR) && cpack -G DEB -B package

format:
	@find src tests tools bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null | xargs clang-format -i

# The checks of .clang-tidy over the game and its ride tools, with the build's compile commands less the
# options only GCC knows (clang-tidy stops at them); any finding but a long function fails.
LINT_FILES ?= $(CURDIR)/(src|tools/sim|tools/solve|tools/shots)/.*\.cpp$$
LINT_GCC_ONLY ?= -fvect-cost-model=[a-z]+
lint: build
	@mkdir -p $(BUILD_DIR)/lint && sed -E 's/ ($(LINT_GCC_ONLY))//g' $(BUILD_DIR)/compile_commands.json \
	  > $(BUILD_DIR)/lint/compile_commands.json
	@run-clang-tidy -p $(BUILD_DIR)/lint -j $(JOBS) -quiet '$(LINT_FILES)' > $(BUILD_DIR)/lint.log 2>&1; \
	  status=$$?; grep -E '(warning|error): ' $(BUILD_DIR)/lint.log | sort -u; \
	  if [ $$status -ne 0 ]; then echo "lint: findings above (whole output in $(BUILD_DIR)/lint.log)"; exit 1; fi; \
	  echo "lint: clean"

clean:
	rm -rf $(BUILD_DIR) build-asan build-tsan build-fuzz build-soak
