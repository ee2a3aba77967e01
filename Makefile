# The commands of the README:
#   make build  builds the tools and the Python module (not the tests)
#   make run    builds molframe and runs it on the bundled sample
#   make test   builds the tests too and runs every test
BUILD     ?= build
ASANBUILD ?= build-asan
FUZZBUILD ?= build-fuzz
SECONDS   ?= 60
SAMPLE    ?= examples/dk-ml7-66
PYTHON    ?= /usr/bin/python3
PREFIX    ?= /usr/local
JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
RUNDIR     = $(BUILD)/run-sample

MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build install run pictures test test-asan fuzz bench clean

all: build

# What building and running need; make test adds what the tests need.
deps:
	@bash .ci/deps

# The build prints its warnings and errors, not a line per file.
configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_RULE_MESSAGES=OFF >/dev/null

build: configure
	@echo "building in $(BUILD) with $(JOBS) jobs"
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# The executables into $(PREFIX)/bin; the Python module installs with pip (see the README).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Builds molframe alone (not the tests and companions) and runs it in a scratch folder under
# the build tree; examples/ is never written.
run: configure
	@cmake --build $(BUILD) --target molframe -j $(JOBS)
	@rm -rf $(RUNDIR) && mkdir -p $(RUNDIR)
	@cp $(SAMPLE)/at.cif $(SAMPLE)/kesp.dat $(RUNDIR)/
	@cd $(RUNDIR) && ../molframe; status=$$?; \
	  echo "==== at.dat ($(SAMPLE))"; cat at.dat; \
	  echo "==== mc.xyz"; cat mc.xyz; \
	  echo "==== exit status $$status"; exit $$status

# The pictures of the bundled examples, committed beside them: each example runs in a scratch
# folder named after it, then molframe-draw draws examples/<name>/frame.svg and frame.png. The
# README's picture, examples/dk-ml7-66/shape.svg and shape.png, is of the same molecule with
# every atom selected (molframe-import --kesp all).
EXAMPLES = cod-1100772 dk-ml7-66 esser-jw367
pictures: build
	@for name in $(EXAMPLES); do \
	  dir=$(BUILD)/pictures/$$name; \
	  rm -rf $$dir && mkdir -p $$dir && cp examples/$$name/at.cif examples/$$name/kesp.dat $$dir/ && \
	  (cd $$dir && $(abspath $(BUILD))/molframe >/dev/null) && \
	  $(BUILD)/molframe-draw $$dir -o examples/$$name/frame.svg --png && \
	  echo "examples/$$name/frame.svg, frame.png" || exit 1; \
	done
	@dir=$(BUILD)/pictures/all/dk-ml7-66; \
	  rm -rf $$dir && mkdir -p $$dir && \
	  $(BUILD)/molframe-import --kesp all examples/dk-ml7-66/at.cif -o $$dir/at.cif && \
	  (cd $$dir && $(abspath $(BUILD))/molframe >/dev/null) && \
	  $(BUILD)/molframe-draw $$dir -o examples/dk-ml7-66/shape.svg --png && \
	  echo "examples/dk-ml7-66/shape.svg, shape.png"

# Every test; the whole log goes to $(BUILD)/ctest.log, and the terminal gets the count, the
# output of each failed test and the list of failures. The test programs are built here, not by
# make build, after what they need is installed.
test:
	@bash .ci/deps --test
	@$(MAKE) build
	@cmake --build $(BUILD) --target tests -j $(JOBS) -- --no-print-directory
	@echo "testing (log: $(BUILD)/ctest.log)"
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) > ctest.log 2>&1; status=$$?; \
	  grep -v -E '^ *Start +[0-9]+:|^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' ctest.log | \
	  grep -v -E '^(Test project|$$)' | cut -c 1-200; exit $$status

test-asan:
	@bash .ci/deps --test
	@cmake -S . -B $(ASANBUILD) -DCMAKE_BUILD_TYPE=Debug -DMOLFRAME_SANITIZE=ON \
	  -DCMAKE_RULE_MESSAGES=OFF >/dev/null
	@cmake --build $(ASANBUILD) -j $(JOBS) -- --no-print-directory
	@cmake --build $(ASANBUILD) --target tests -j $(JOBS) -- --no-print-directory
	@cd $(ASANBUILD) && ctest --output-on-failure -j $(JOBS) > ctest.log 2>&1; status=$$?; \
	  grep -v -E '^ *Start +[0-9]+:|^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' ctest.log | \
	  grep -v -E '^(Test project|$$)' | cut -c 1-200; exit $$status

# The fuzz targets of fuzz/, built by clang with libFuzzer and the sanitizers in their own
# build tree, each run for SECONDS seconds; any crash, leak or hang fails (see fuzz/run-fuzzers).
fuzz:
	@bash .ci/deps --fuzz
	@cmake -S . -B $(FUZZBUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMOLFRAME_FUZZ=ON >/dev/null
	@cmake --build $(FUZZBUILD) --target fuzz-targets -j $(JOBS)
	@bash fuzz/run-fuzzers $(FUZZBUILD) $(SECONDS)

bench:
	@bash .ci/deps --bench
	@$(MAKE) build
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS) -- --no-print-directory
	@for b in $(BUILD)/*_bench; do [ -x "$$b" ] && "$$b"; done; true
	@bash bench/whole_run.sh $(BUILD)
	@bash bench/input_memory.sh $(BUILD)
	@if [ -x $(BUILD)/molframe-batch ]; then bash bench/batch_bench.sh $(BUILD); fi
	@if ls $(BUILD)/python/molframe.*.so >/dev/null 2>&1; then \
	  PYTHONPATH=$(BUILD)/python $(PYTHON) bench/module_bench.py --build $(BUILD); fi

clean:
	rm -rf $(BUILD) $(ASANBUILD) $(FUZZBUILD)
