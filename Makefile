# make          builds everything into build/ (build/host/, build/dos/)
# make test     builds and runs every test
CXX ?= g++
WARNINGS := -Wall -Wextra -Werror
HOST_FLAGS = $(HOST_STD) $(WARNINGS) -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all
# The shared code also builds as freestanding 16-bit code for DOS (386 or later).
M16_FLAGS := -std=c++17 $(WARNINGS) -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti \
             -nostdlib -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-pic

CONSOLE := console/console.cc platform/command_tail.cc
START := console/start.cc
DATEFLIP := dateflip/run.cc dateflip/date_names.cc dateflip/replace.cc dateflip/help.cc dateflip/main.cc
ROWSY := rowsy/run.cc rowsy/video_mode.cc rowsy/help.cc
PCSIM := pcsim/machine.cc pcsim/clock.cc
POSIX_FILES := posix/files.cc
SHARED := $(CONSOLE) $(START) $(DATEFLIP) $(ROWSY)

SCENARIO_TESTS := tests/check.cc tests/screen.cc tests/files.cc tests/harness.cc tests/scenarios.cc tests/sim_scenarios.cc
HOST := build/host
OBJ := $(HOST)/obj
host_objects = $(patsubst %.cc,$(OBJ)/%.o,$(1))

TESTS := $(HOST)/test_console $(HOST)/test_dateflip $(HOST)/test_rowsy

DOS := build/dos
# Size matters on DOS: arguments in registers, no frame pointer, no padding,
# and link-time optimisation, which folds the one-call BIOS wrappers into their callers.
DOS_TUNING := -mregparm=3 -malign-data=abi -mpreferred-stack-boundary=2 -fomit-frame-pointer -flto
DOS_FLAGS := $(M16_FLAGS) -ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns $(DOS_TUNING)
DOS_BACK_END := dos/start.S dos/dos.cc dos/bios.cc dos/memory.cc
dos_objects = $(patsubst %,$(DOS)/obj/%.o,$(1))
DOS_LINK = $(CXX) $(DOS_FLAGS) -static -Wl,-m,elf_i386 -Wl,-T,dos/dos.ld -Wl,--gc-sections

# Helpers of the DOSBox suite, built the same way.
HELPER_COMMON := $(call dos_objects,$(DOS_BACK_END) $(CONSOLE) $(START) dos/test_services.cc tests/dos/helper.cc)
define helper_rule
$(DOS)/helpers/$(1).EXE: $(HELPER_COMMON) $(DOS)/obj/tests/dos/$(2).cc.o dos/dos.ld
	@mkdir -p $$(dir $$@)
	$$(DOS_LINK) -o $$@ $$(filter %.o,$$^)
HELPER_EXES += $(DOS)/helpers/$(1).EXE
endef
$(eval $(call helper_rule,SETDATE,setdate))
$(eval $(call helper_rule,SCRPREP,scrprep))
$(eval $(call helper_rule,SCRDUMP,scrdump))
$(eval $(call helper_rule,LASTERR,lasterr))

.PHONY: all test unit-test dosbox-test deps demo dist bench m16-check dos clean
all: $(TESTS) $(HOST)/dosbox_suite $(HOST)/show_screen m16-check dos $(HELPER_EXES)
dos: $(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE

$(DOS)/obj/%.cc.o: %.cc
	@mkdir -p $(dir $@)
	$(CXX) $(DOS_FLAGS) -MMD -MP -c $< -o $@
$(DOS)/obj/%.S.o: %.S
	@mkdir -p $(dir $@)
	$(CXX) -m16 -c $< -o $@

# Each program also leaves its object list, for the size benchmark.
$(DOS)/DATEFLIP.EXE: $(call dos_objects,$(DOS_BACK_END) $(CONSOLE) $(START) $(DATEFLIP)) dos/dos.ld
	$(DOS_LINK) -o $@ $(filter %.o,$^)
	echo $(filter %.o,$^) > $(DOS)/DATEFLIP.objects
$(DOS)/ROWSY.EXE: $(call dos_objects,$(DOS_BACK_END) $(CONSOLE) $(START) $(ROWSY)) dos/dos.ld
	$(DOS_LINK) -o $@ $(filter %.o,$^)
	echo $(filter %.o,$^) > $(DOS)/ROWSY.objects

HOST_STD := -std=c++17
$(OBJ)/tests/%.o: HOST_STD := -std=c++20
$(OBJ)/%.o: %.cc
	@mkdir -p $(dir $@)
	$(CXX) $(HOST_FLAGS) -MMD -MP -c $< -o $@

$(HOST)/test_console: $(call host_objects,$(CONSOLE) $(PCSIM) $(POSIX_FILES) tests/check.cc tests/test_console.cc)
	$(CXX) $(HOST_FLAGS) $^ -o $@

$(HOST)/test_dateflip: $(call host_objects,$(CONSOLE) $(START) $(DATEFLIP) $(PCSIM) $(POSIX_FILES) \
                          $(SCENARIO_TESTS) tests/test_dateflip.cc)
	$(CXX) $(HOST_FLAGS) $^ -o $@

$(HOST)/dosbox_suite: $(call host_objects,tests/check.cc tests/screen.cc tests/files.cc tests/scenarios.cc tests/dosbox_suite.cc)
	$(CXX) $(HOST_FLAGS) $^ -o $@

$(HOST)/test_rowsy: $(call host_objects,$(CONSOLE) $(START) $(ROWSY) $(PCSIM) $(POSIX_FILES) \
                       $(SCENARIO_TESTS) tests/test_rowsy.cc)
	$(CXX) $(HOST_FLAGS) $^ -o $@

# Every shared source compiled as 16-bit freestanding code, so a break shows at once.
M16_OBJECTS := $(patsubst %.cc,build/m16/%.o,$(SHARED))
build/m16/%.o: %.cc
	@mkdir -p $(dir $@)
	$(CXX) $(M16_FLAGS) -MMD -MP -c $< -o $@
m16-check: $(M16_OBJECTS)

unit-test: $(TESTS)
	@for t in $(TESTS); do echo "== $$t"; ./$$t || exit 1; done

dosbox-test: $(HOST)/dosbox_suite dos $(HELPER_EXES)
	./$(HOST)/dosbox_suite

$(HOST)/show_screen: $(call host_objects,demo/show_screen.cc)
	$(CXX) $(HOST_FLAGS) $^ -o $@

# Runs DATEFLIP in DOSBox on a scratch copy of the sample board.
demo: deps dos $(HELPER_EXES) $(HOST)/show_screen
	@sh scripts/demo

# The pack a sysop downloads: 8.3 names, CR LF line ends in the texts. Only
# the programs and texts are at its root, so nothing there can replace one of
# a board's files; the sample board is in SAMPLES.
DIST := build/dist
dist: deps $(DIST)/TARNUTIL.ZIP
$(DIST)/TARNUTIL.ZIP: $(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE dist/README.TXT dist/FILE_ID.DIZ dist/check-pack \
                      $(wildcard examples/board/*)
	@rm -rf $(DIST) && mkdir -p $(DIST)/pack/SAMPLES
	cp $(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE $(DIST)/pack/
	cp examples/board/* $(DIST)/pack/SAMPLES/
	sed 's/$$/\r/' dist/README.TXT > $(DIST)/pack/README.TXT
	sed 's/$$/\r/' dist/FILE_ID.DIZ > $(DIST)/pack/FILE_ID.DIZ
	sh dist/check-pack $(DIST)/pack
	cd $(DIST)/pack && zip -q -X -r ../TARNUTIL.ZIP DATEFLIP.EXE ROWSY.EXE README.TXT FILE_ID.DIZ SAMPLES

# The pictures of the screens in docs/, from DOSBox in a window under Xvfb.
.PHONY: screenshots
screenshots: deps dos
	@sh scripts/screenshots

# Bytes of each program beside the bytes of its fixed texts.
bench: deps dos
	@DOS_LINK='$(DOS_LINK)' sh scripts/size-bench $(DOS)

deps:
	@sh scripts/install-deps

# Everything the tests need is installed first, so that this runs on a fresh machine.
test: deps
	@$(MAKE) --no-print-directory unit-test dosbox-test

clean:
	rm -rf build

-include $(shell find build -name '*.d' 2>/dev/null)
