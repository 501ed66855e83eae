# make          builds everything into build/ (build/host/, build/dos/, build/win/ where mingw-w64 is)
# make test     installs what the tests need, builds and runs every test
# V=1           shows each command in full
all:

CXX ?= g++
# The compiler of the tools that the build runs here, whatever CXX builds for.
BUILD_CXX ?= g++
WARNINGS := -Wall -Wextra -Werror
HOST_FLAGS = $(HOST_STD) $(WARNINGS) -I$(GEN) $(HOSTED_ABI) -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all
NPROC := $(shell nproc 2>/dev/null || echo 2)
# The version, as the programs' title has it, for the packs and the Debian package.
VERSION := $(shell sed -n 's/.*"DATEFLIP Version \([0-9][0-9.]*\) .*/\1/p' dateflip/texts.h)
# This machine's architecture as Debian names it.
HOST_ARCH := $(shell dpkg --print-architecture 2>/dev/null || echo amd64)
# The packs (make dist), the FreeDOS package among them.
DIST := build/dist
FREEDOS := $(DIST)/freedos

ifeq ($(V),1)
Q :=
say := @true
else
Q := @
say := @printf '  %-6s %s\n'
endif

# The sources, by what they are. Programs and the console sit above the seam
# (platform/); each back end supplies the seam and is picked by a file list.
PLATFORM := platform/command_tail.cc
CONSOLE := console/console.cc
START := console/start.cc
# What every program links above the seam, on every build.
ABOVE_SEAM := $(PLATFORM) $(CONSOLE) $(START)

# ---- The programs: for each NAME, its lists ----
# NAME: its sources, which every build links (DOS some in their own form,
# below). NAME_OPTIONS: its options,
# for a hosted start-up (DATEFLIP's calendar, check and log are among
# them). NAME_NO_OPTIONS: what DOS, and the simulated PC that runs the
# programs as DOS does, link in their place (ROWSY reads none anywhere).
# NAME_ARGUMENTS: how its DOS start-up reads the command tail (ROWSY's tells
# only whether any argument was given). A new program's build is one more
# name and its lists (the packs, install and bench name each program).
PROGRAM_NAMES := DATEFLIP ROWSY
DATEFLIP := dateflip/run.cc dateflip/date_names.cc dateflip/rules.cc dateflip/rule_days.cc dateflip/replace.cc dateflip/help.cc dateflip/main.cc
DATEFLIP_OPTIONS := dateflip/options.cc dateflip/list.cc dateflip/list_rules.cc dateflip/rule_notes.cc dateflip/check.cc \
                    dateflip/run_log.cc dateflip/display_files.cc
DATEFLIP_NO_OPTIONS := dateflip/no_options.cc
DATEFLIP_ARGUMENTS := dos/arguments.S
# NAME_ON_DOS: sources of NAME written again in 16-bit instructions for
# their bytes, X_dos.S for X.cc (NAME_IN_C), which the DOS build links in
# their place.
DATEFLIP_ON_DOS := dateflip/rules_dos.S dateflip/rule_days_dos.S
DATEFLIP_IN_C := $(DATEFLIP_ON_DOS:_dos.S=.cc)
ROWSY := rowsy/run.cc rowsy/help.cc
ROWSY_OPTIONS := rowsy/options.cc
ROWSY_NO_OPTIONS :=
ROWSY_ARGUMENTS := dos/any_argument.cc
# A program's sources on a hosted build and on DOS or the simulated PC,
# beside the back end's; and its file's name on a hosted system.
hosted_program = $(ABOVE_SEAM) $($(1)) $($(1)_OPTIONS)
dos_program = $(ABOVE_SEAM) $($(1)) $($(1)_NO_OPTIONS)
lower = $(shell echo $(1) | tr A-Z a-z)
upper = $(shell echo $(1) | tr a-z A-Z)
# program_rule FILE, OBJECTS, LINK[, ARGUMENT]: FILE linked from OBJECTS by
# the macro LINK, called with ARGUMENT.
define program_rule
$(1): $(2)
	$$(say) LINK $$@
	$$(Q)$$(call $(3),$(4))
endef
# hosted_build FOLDER, OBJECTS, BACK-END, LINK[, ARGUMENT, ENDING]: every
# program in FOLDER (its name in lower case, then ENDING), linked by the
# macro LINK (called with ARGUMENT) from objects in the folder OBJECTS of
# its hosted sources and of the back end's list, named BACK-END. A hosted
# back end's build is its list and this line.
hosted_build = $(foreach p,$(PROGRAM_NAMES),$(eval $(call program_rule,$(1)/$(call lower,$(p))$(6),\
    $(patsubst %.cc,$(2)/%.o,$(call hosted_program,$(p)) $($(3))),$(4),$(5))))

# ---- The back ends: one list each, linked with a program's sources ----
# DOS's statuses and name length, for DOS and for the simulated PC that runs the programs as DOS does.
DOS_RULES := platform/dos_rules.cc
DOS_BACK_END := dos/dos.cc dos/bios.cc dos/portable.cc dos/memory.cc $(DOS_RULES)
PCSIM := pcsim/adapter.cc pcsim/display.cc pcsim/clock.cc pcsim/rules.cc pcsim/process.cc $(DOS_RULES)
PC_TEXT := platform/pc_text.cc
# What every hosted back end shares: the start-up that reads the options,
# the end of the run and its log, the output, the keys, the display's size,
# the mirror of the simulated screen, a folder's names, the statuses.
HOSTED := hosted/start.cc hosted/end.cc hosted/log.cc hosted/output.cc hosted/keys.cc hosted/display.cc \
          hosted/statuses.cc hosted/today.cc hosted/mirror.cc hosted/snapshot.cc hosted/notes.cc hosted/file_calls.cc
# What every hosted back end takes from the simulated PC: its adapter as the screen.
HOSTED_SCREEN := pcsim/adapter.cc pcsim/rules.cc $(PC_TEXT) $(HOSTED)
# The Unix back end: the simulated VGA mirrored to the terminal. Its file
# calls are plain POSIX but for unix/linux.cc; the simulated PC's runs on
# Linux take them, with standard output unchanged (SIM_BACK_END).
UNIX_FILE_CALLS := unix/files.cc unix/replace.cc unix/identity.cc unix/file_rules.cc unix/copy.cc unix/folders.cc \
                   unix/rights.cc unix/root_rights.cc unix/root_paths.cc unix/linux.cc unix/text.cc
UNIX_BACK_END := unix/start.cc unix/host.cc unix/screen.cc unix/keys.cc unix/key_codes.cc unix/terminal.cc \
                 $(UNIX_FILE_CALLS) unix/console_font.cc unix/font_rows.cc unix/font_files.cc unix/psf.cc \
                 $(HOSTED_SCREEN)
# The Windows back end: the simulated VGA mirrored to the console.
WIN_BACK_END := win/start.cc win/host.cc win/screen.cc win/keys.cc win/key_codes.cc win/terminal.cc win/text.cc \
                win/files.cc win/file_rules.cc win/identity.cc win/copy.cc win/folders.cc win/replace.cc win/held.cc \
                win/links.cc $(HOSTED_SCREEN)
# The simulated PC, for the tests: the programs run as on DOS, their files Unix's.
SIM_BACK_END := $(PCSIM) $(UNIX_FILE_CALLS) unix/host.cc unix/plain_stdout.cc hosted/snapshot.cc hosted/notes.cc \
                hosted/file_calls.cc $(PC_TEXT)

# ---- Packed texts: the screens' texts, packed by a host tool at build time ----
# Both builds compile the same packed data, so the tests on Linux unpack it too.
GEN := build/gen
PACK_TEXTS := $(GEN)/pack_texts
$(PACK_TEXTS): tools/pack_texts.cc console/packed_text.h dateflip/texts.h rowsy/texts.h
	$(say) CXX $<
	@mkdir -p $(dir $@)
	$(Q)$(BUILD_CXX) -std=c++17 $(WARNINGS) -O1 $< -o $@
# Each program's packed arrays, and the header that declares them for it.
.PRECIOUS: $(GEN)/%_texts.cc $(GEN)/%_texts.h
$(GEN)/%_texts.cc $(GEN)/%_texts.h: $(PACK_TEXTS)
	$(say) PACK $(GEN)/$*_texts.cc
	$(Q)$(PACK_TEXTS) $* $(GEN)/$*_texts.cc $(GEN)/$*_texts.h
DATEFLIP += $(GEN)/dateflip_texts.cc
ROWSY += $(GEN)/rowsy_texts.cc
# The programs include that header by its name (-I$(GEN)).

# ---- DOS: freestanding 16-bit code (386 or later), tiny-model MZ executables ----
DOS := build/dos
# Size matters on DOS: arguments in registers, no frame pointer, no padding,
# and link-time optimisation, which folds the one-call BIOS wrappers into their callers.
# The tuning keeps to byte registers and AND masks where a movzx would need
# a 32-bit register and its prefix; small functions stay calls. The passes
# turned off (hoisting, tail merging, if-conversion, global CSE, ...) each
# made the program's one long inlined run larger here, measured with
# `make bench`: in 16-bit code with 32-bit pointers, what they share costs
# more in prefixes and spills than it saves.
DOS_FLAGS := -std=c++17 $(WARNINGS) -I$(GEN) -m16 -march=i386 -Oz -ffreestanding -fno-exceptions -fno-rtti \
             -nostdlib -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-pic \
             -ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns \
             -mregparm=3 -malign-data=abi -mpreferred-stack-boundary=2 -fomit-frame-pointer -flto \
             -mtune=generic -mtune-ctrl=partial_reg_stall,zero_extend_with_and -fno-inline-small-functions \
             -fno-code-hoisting -fno-tree-tail-merge -fno-if-conversion -fno-move-loop-invariants -fno-gcse \
             -fira-region=all -fno-tree-dse
# Linked to ELF first, where the linker merges the tails of strings, then
# copied out as the flat image. One flat segment is RWX and carries no build id.
DOS_LINK = $(CXX) $(DOS_FLAGS) -static -Wl,-m,elf_i386 -Wl,-T,dos/dos.ld -Wl,--gc-sections \
           -Wl,--no-warn-rwx-segments -Wl,--build-id=none
OBJCOPY ?= objcopy
dos_objects = $(patsubst %,$(DOS)/obj/%.o,$(1))
DOS_COMMON := $(call dos_objects,$(DOS_BACK_END) $(ABOVE_SEAM))
# Each program's start-up (dos/start.S) names it in its refusal on an old CPU.
start_object = $(DOS)/obj/start/$(1).o
# A program's objects on DOS, in the order the link has always had them.
dos_program_objects = $(call start_object,$(1)) $(DOS_COMMON) \
                      $(call dos_objects,$($(1)_ARGUMENTS) $(filter-out $($(1)_IN_C),$($(1))) $($(1)_ON_DOS) \
                                         $($(1)_NO_OPTIONS))
dos_link = mkdir -p $(dir $@); $(DOS_LINK) -o $@ $(filter %.o,$^)

$(DOS)/obj/%.cc.o: %.cc
	$(say) CXX16 $<
	@mkdir -p $(dir $@)
	$(Q)$(CXX) $(DOS_FLAGS) -MMD -MP -c $< -o $@
$(DOS)/obj/%.S.o: %.S
	$(say) AS16 $<
	@mkdir -p $(dir $@)
	$(Q)$(CXX) -m16 -MMD -MP -c $< -o $@
$(DOS)/obj/start/%.o: dos/start.S
	$(say) AS16 "$< ($*)"
	@mkdir -p $(dir $@)
	$(Q)$(CXX) -m16 -DPROGRAM_NAME=$* -c $< -o $@
# A start-up whose CPU check a 386 fails as a 286 would, for the tests.
$(DOS)/obj/start/%-ON-286.o: dos/start.S
	$(say) AS16 "$< ($* as on a 286)"
	@mkdir -p $(dir $@)
	$(Q)$(CXX) -m16 -DPROGRAM_NAME=$* -DFLAGS_PROBE=0 -c $< -o $@

$(foreach p,$(PROGRAM_NAMES),$(eval $(call program_rule,$(DOS)/$(p).elf,$(call dos_program_objects,$(p)) dos/dos.ld,dos_link)))
$(DOS)/%.EXE: $(DOS)/%.elf
	$(say) EXE $@
	$(Q)$(OBJCOPY) -O binary $< $@
.PRECIOUS: $(DOS)/%.elf

# The DOSBox suite's helpers, built the same way.
HELPER_COMMON := $(DOS_COMMON) $(call dos_objects,dos/arguments.S tests/dos/services_dos.cc tests/dos/screen_files.cc \
                                                   tests/dos/helper.cc)
HELPERS := setdate scrprep scrdump lasterr memfree rulepick
HELPER_EXES := $(foreach h,$(HELPERS),$(DOS)/helpers/$(call upper,$(h)).EXE)
# RULEPICK: DATEFLIP's rules as DOS runs them, for tests/dosbox_rules.cc.
rulepick_SOURCES := $(DATEFLIP_ON_DOS)
$(foreach h,$(HELPERS),$(eval $(call program_rule,$(DOS)/helpers/$(call upper,$(h)).elf,\
    $(call start_object,$(call upper,$(h))) $(HELPER_COMMON) $(call dos_objects,$($(h)_SOURCES)) \
    $(DOS)/obj/tests/dos/$(h).cc.o dos/dos.ld,dos_link)))
# The programs as an 8086 or 286 would run them, for their refusal in DOSBox:
# each one's objects with the start-up whose CPU check a 386 fails.
OLD_CPU_EXES := $(DOS)/helpers/OLDFLIP.EXE $(DOS)/helpers/OLDROWSY.EXE
on_286 = $(call start_object,$(1)-ON-286) $(filter-out $(call start_object,$(1)),$(call dos_program_objects,$(1)))
$(eval $(call program_rule,$(DOS)/helpers/OLDFLIP.elf,$(call on_286,DATEFLIP) dos/dos.ld,dos_link))
$(eval $(call program_rule,$(DOS)/helpers/OLDROWSY.elf,$(call on_286,ROWSY) dos/dos.ld,dos_link))

dos: $(PROGRAM_NAMES:%=$(DOS)/%.EXE) $(HELPER_EXES) $(OLD_CPU_EXES)

# ---- Linux: the two programs on the terminal back end, optimised, without sanitizers ----
# Every hosted build: a 32-bit one (armhf) reads a directory of 64-bit inode
# numbers, files past 2 GiB and dates past 2038 only with these.
HOSTED_ABI := -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64
# The caller's flags (a package's hardening) come after our own, so they
# add to them; -Werror stays on under them.
RELEASE_FLAGS = -std=c++17 $(WARNINGS) -I$(GEN) $(HOSTED_ABI) -O2 -fno-exceptions -fno-rtti $(CPPFLAGS) $(CXXFLAGS)
# The console fonts are read through zlib, which every Debian system has;
# otherwise only the C library: a run at every logon starts as fast as cp does.
# zlib where the console font's reading is linked, and only there.
UNIX_LIBS = $(if $(filter %/unix/font_files.o,$^),-lz)
release_link = $(1) $(RELEASE_FLAGS) $(LDFLAGS) -Wl,--as-needed $^ -o $@ $(UNIX_LIBS)
# unix_build FOLDER, OBJECTS, COMPILER, WORD: the Linux programs built by
# COMPILER into FOLDER, their objects in OBJECTS, each compile shown with
# WORD. One for this machine, and one for each ARM build, which is the same
# build with a cross compiler.
define unix_build
$(2)/%.o: %.cc
	$$(say) $(4) $$<
	@mkdir -p $$(dir $$@)
	$$(Q)$(3) $$(RELEASE_FLAGS) -MMD -MP -c $$< -o $$@
$(call hosted_build,$(1),$(2),UNIX_BACK_END,release_link,$(3))
endef
REL := build/host/release
release_objects = $(patsubst %.cc,$(REL)/%.o,$(1))
PROGRAMS := $(foreach p,$(PROGRAM_NAMES),build/host/$(call lower,$(p)))
$(eval $(call unix_build,build/host,$(REL),$(CXX),CXXO2))
linux: $(PROGRAMS)

# optional_build TARGET, PROGRAMS, COMPILERS, MISSING: TARGET builds PROGRAMS
# where COMPILERS were found, and says that MISSING is missing where they
# were not; `all` builds them where they were found (TARGET_IF_ANY).
define optional_build
ifneq ($(3),)
$(1): $(2)
else
$(1):
	@echo "make $(1): $(4) is missing (make deps installs it)" >&2; exit 1
endif
$(1)_IF_ANY := $(if $(3),$(1))
endef

# ---- Raspberry Pi: the Linux programs for arm64 and armhf, by Debian's cross compilers ----
# Tested under qemu-user (make arm-test). Tools run at build time, such as
# the text packer, are built for this machine by BUILD_CXX.
ARM_BUILDS := arm64 armhf
arm64_CXX ?= aarch64-linux-gnu-g++
armhf_CXX ?= arm-linux-gnueabihf-g++
arm64_QEMU := qemu-aarch64 -L /usr/aarch64-linux-gnu
armhf_QEMU := qemu-arm -L /usr/arm-linux-gnueabihf
$(foreach a,$(ARM_BUILDS),$(eval $(call unix_build,build/$(a),build/$(a)/obj,$($(a)_CXX),$(a))))
ARM_PROGRAMS := $(foreach a,$(ARM_BUILDS),$(PROGRAMS:build/host/%=build/$(a)/%))
HAVE_ARM := $(and $(shell command -v $(arm64_CXX) 2>/dev/null),$(shell command -v $(armhf_CXX) 2>/dev/null))
$(eval $(call optional_build,arm,$(ARM_PROGRAMS),$(HAVE_ARM),$(arm64_CXX) or $(armhf_CXX)))

# ---- Windows: the two programs as 64-bit console programs, by mingw-w64 ----
# Static, so that they need no DLL beyond the system's; optimised for size
# across the files (each program under 48 KB, `make bench`). The printf of
# msvcrt.dll, not mingw-w64's own C99 one, which libstdc++'s headers ask
# for and which brings some 23 KB of floating point that nothing prints:
# stdio.h read first, with that one off, keeps it out.
WIN := build/win
MINGW_CXX ?= x86_64-w64-mingw32-g++-posix
WIN_FLAGS := -std=c++17 $(WARNINGS) -I$(GEN) $(HOSTED_ABI) -Os -flto -fno-exceptions -fno-rtti \
             -D__USE_MINGW_ANSI_STDIO=0 -include stdio.h
HAVE_MINGW := $(shell command -v $(MINGW_CXX) 2>/dev/null)
win_objects = $(patsubst %.cc,$(WIN)/obj/%.o,$(1))
$(WIN)/obj/%.o: %.cc
	$(say) MINGW $<
	@mkdir -p $(dir $@)
	$(Q)$(MINGW_CXX) $(WIN_FLAGS) -MMD -MP -c $< -o $@
# Each link's map (build/win/PROGRAM.map) says what takes the bytes. The
# process starts at windows_entry (win/start.cc), not at the C library's
# start-up, and no data import may need the pseudo-relocations it made.
win_link = $(MINGW_CXX) $(WIN_FLAGS) -static -s -nostartfiles -Wl,-e,windows_entry -Wl,--disable-auto-import \
           -Wl,--gc-sections -Wl,-Map,$(@:.exe=.map) $^ -o $@ -lshell32
WIN_PROGRAMS := $(PROGRAMS:build/host/%=$(WIN)/%.exe)
$(call hosted_build,$(WIN),$(WIN)/obj,WIN_BACK_END,win_link,,.exe)
$(eval $(call optional_build,windows,$(WIN_PROGRAMS),$(HAVE_MINGW),$(MINGW_CXX)))

# ---- Host: the tests on the simulated PC, the DOSBox suite, the demo's printer ----
HOST := build/host
OBJ := $(HOST)/obj
host_objects = $(patsubst %.cc,$(OBJ)/%.o,$(1))
HOST_STD := -std=c++17
$(OBJ)/tests/%.o: HOST_STD := -std=c++20
$(OBJ)/%.o: %.cc
	$(say) CXX $<
	@mkdir -p $(dir $@)
	$(Q)$(CXX) $(HOST_FLAGS) -MMD -MP -c $< -o $@
host_link = $(CXX) $(HOST_FLAGS) -Wl,--as-needed $^ -o $@ $(UNIX_LIBS)

# host_test NAME, SOURCES: the test program build/host/NAME, linked from
# SOURCES and the runner of their TEST cases (tests/check.cc).
host_test = $(eval $(call program_rule,$(HOST)/$(1),$(call host_objects,tests/check.cc $(2)),host_link))

# The scenario table, the filter of its rows, the help pages, the dump files
# and the checks, which every runner of the table links.
SCENARIOS := tests/scenario_table.cc tests/scenario_runs.cc tests/help_pages.cc tests/dumps.cc tests/scenario_checks.cc
SIM_RUNNER := tests/screen.cc tests/files.cc tests/harness.cc $(SCENARIOS) tests/sim_scenarios.cc tests/sim_services.cc \
              tests/dos/screen_files.cc
SIM_TESTS := $(foreach p,$(PROGRAM_NAMES),test_$(call lower,$(p)))
TESTS := $(addprefix $(HOST)/,test_console test_command_tail test_pcsim $(SIM_TESTS) test_dos_parts test_unix_files \
                              test_unix_rights test_unix_calendar test_unix_rules test_unix_terminal test_unix_tmux \
                              test_unix_font)

$(call host_test,test_console,$(PLATFORM) $(CONSOLE) $(PCSIM) tests/screen.cc tests/test_console.cc)
$(call host_test,test_command_tail,$(PLATFORM) tests/test_command_tail.cc)
$(call host_test,test_pcsim,$(PLATFORM) $(CONSOLE) $(PCSIM) tests/test_mirror.cc tests/test_cursor_rules.cc)
# Each program on the simulated PC, as DOS runs it, judged by its rows of the scenario table.
$(foreach p,$(PROGRAM_NAMES),\
    $(call host_test,test_$(call lower,$(p)),$(call dos_program,$(p)) $(SIM_BACK_END) $(SIM_RUNNER) tests/test_$(call lower,$(p)).cc))
$(call host_test,test_unix_font,unix/font_rows.cc unix/font_files.cc unix/psf.cc tests/test_unix_font.cc tests/test_font_files.cc)
$(call host_test,test_dos_parts,dos/portable.cc tests/test_dos_parts.cc)
# The Linux programs, run as cron and a terminal would run them; the
# scenarios' texts and fixtures, and the hosted runs' table, are the expectations.
UNIX_RUNNER := tests/files.cc tests/screen.cc $(SCENARIOS) tests/unix_run.cc tests/hosted_runs.cc pcsim/rules.cc \
               pcsim/process.cc $(DOS_RULES)
$(foreach t,files rights calendar rules,$(call host_test,test_unix_$(t),$(UNIX_RUNNER) tests/test_unix_$(t).cc))
$(call host_test,test_unix_terminal,$(UNIX_RUNNER) unix/key_codes.cc $(PC_TEXT) tests/test_unix_terminal.cc)
run-test_unix_files run-test_unix_rights run-test_unix_calendar run-test_unix_rules run-test_unix_terminal: $(PROGRAMS)
# The same file, calendar and terminal tests on each ARM build, under
# qemu-user, with a closing line of each build's own ("arm64: N passed, 0 failed").
$(call host_test,test_unix_emulated,$(UNIX_RUNNER) unix/key_codes.cc $(PC_TEXT) tests/test_unix_files.cc \
                                    tests/test_unix_calendar.cc tests/test_unix_terminal.cc tests/emulated_build.cc)
ARM_TESTS := $(addprefix run-arm-test-,$(ARM_BUILDS))
$(ARM_TESTS): run-arm-test-%: $(HOST)/test_unix_emulated $(addprefix build/%/,$(notdir $(PROGRAMS)))
	@echo "== $< on $*, under $(firstword $($*_QEMU))" && PROGRAMS=build/$* EMULATOR="$($*_QEMU)" ./$<
# The armhf programs take the C library's 64-bit file and time calls, on any file system.
abi-test: $(PROGRAMS:build/host/%=build/armhf/%)
	@echo "== abi-test" && sh scripts/abi-test $(armhf_CXX:g++=readelf) $$($(armhf_CXX) -print-file-name=libc.so.6) $^
arm-test: $(ARM_TESTS) abi-test
# A screen painted the same way on the terminal and on the simulated PC.
$(eval $(call program_rule,$(HOST)/paint_terminal,$(call host_objects,$(ABOVE_SEAM) $(UNIX_BACK_END) tests/paint.cc),\
                           host_link))
$(call host_test,test_unix_tmux,$(UNIX_RUNNER) tests/harness.cc pcsim/adapter.cc pcsim/display.cc pcsim/clock.cc \
                                $(ABOVE_SEAM) $(PC_TEXT) tests/paint.cc tests/test_unix_tmux.cc)
run-test_unix_tmux: $(PROGRAMS) $(HOST)/paint_terminal
# The scenarios in DOSBox, and again on DOSBox-X, run by Node from the
# package that tests/package-lock.json pins.
DOSBOX_RUNNER := pcsim/rules.cc pcsim/process.cc $(DOS_RULES) tests/screen.cc tests/files.cc $(SCENARIOS) tests/floppy.cc
$(call host_test,dosbox_suite,$(DOSBOX_RUNNER) tests/dosbox_suite.cc)
$(call host_test,dosbox_x_suite,$(DOSBOX_RUNNER) tests/dosbox_x_suite.cc)
# DOS's rules code in DOSBox against the C++ of every other build.
$(call host_test,dosbox_rules,tests/files.cc $(DATEFLIP_IN_C) tests/dosbox_rules.cc)
# ---- Windows: the test helpers, built with mingw-w64, and the suites that run the programs under wine ----
# mingw-w64 and wine are there once install-deps has run; without them the Windows tests are not built or run.
HAVE_WINE := $(if $(HAVE_MINGW),$(shell command -v wine 2>/dev/null))
WIN_HELPER_FLAGS := -std=c++17 $(WARNINGS) -O1 -static
WIN_HELPERS := $(addprefix build/win/helpers/,scrprep.exe scrdump.exe bufdump.exe lasterr.exe hold.exe attrs.exe limited.exe)
build/win/helpers/scrprep.exe build/win/helpers/scrdump.exe build/win/helpers/bufdump.exe: build/win/helpers/%.exe: tests/win/%.cc tests/win/console.cc \
        tests/win/console.h platform/pc_text.cc platform/pc_text.h platform/platform.h tests/dos_files.h
	$(say) WINCXX $@
	@mkdir -p $(dir $@)
	$(Q)$(MINGW_CXX) $(WIN_HELPER_FLAGS) $(filter %.cc,$^) -o $@
build/win/helpers/lasterr.exe build/win/helpers/hold.exe build/win/helpers/attrs.exe build/win/helpers/limited.exe: \
        build/win/helpers/%.exe: tests/win/%.cc
	$(say) WINCXX $@
	@mkdir -p $(dir $@)
	$(Q)$(MINGW_CXX) $(WIN_HELPER_FLAGS) $< -o $@
WINE_RUNNER := tests/screen.cc tests/files.cc $(SCENARIOS) tests/unix_run.cc tests/wine_run.cc tests/hosted_runs.cc \
               pcsim/rules.cc hosted/statuses.cc
$(call host_test,windows_suite,$(WINE_RUNNER) tests/windows_suite.cc)
$(call host_test,test_windows_files,$(WINE_RUNNER) tests/test_windows_files.cc)
WINDOWS_TESTS := $(HOST)/windows_suite $(HOST)/test_windows_files
# On a loaded machine wine now and then fails to start a program (cmd's
# "Can't recognize ...", or a run that ends with 1 and writes nothing): a
# runner that fails is run once more, and says so; a fault of ours fails both.
$(addprefix run-,$(notdir $(WINDOWS_TESTS))): run-%: $(HOST)/% $(WIN_PROGRAMS) $(WIN_HELPERS)
	@echo "== $<" && { ./$< || { echo "  $< failed: run once more, as wine may have failed to start a program"; ./$<; }; }
windows-test: $(addprefix run-,$(notdir $(WINDOWS_TESTS)))

# ROWSY on a Linux text console: qemu boots Debian's kernel with the test
# program as init and a static rowsy beside it (scripts/console-test).
CONSOLE_TEST := build/console
static_link = mkdir -p $(dir $@); $(CXX) $(RELEASE_FLAGS) $(LDFLAGS) -static $^ -o $@ $(UNIX_LIBS)
# Static, they stand in for the account lookups (tests/no_accounts.cc): the test's machine has no accounts.
CONSOLE_TEST_BACK_END := $(UNIX_BACK_END) tests/no_accounts.cc
$(call hosted_build,$(CONSOLE_TEST),$(REL),CONSOLE_TEST_BACK_END,static_link)
$(eval $(call program_rule,$(CONSOLE_TEST)/paint,$(call release_objects,$(ABOVE_SEAM) $(CONSOLE_TEST_BACK_END) tests/paint.cc),\
                           static_link))
$(CONSOLE_TEST)/init: tests/test_linux_console.cc tests/check.cc tests/check.h
	$(say) LINK $@
	@mkdir -p $(dir $@)
	$(Q)$(CXX) -std=c++20 $(WARNINGS) -O1 -static $(filter %.cc,$^) -o $@
CONSOLE_TEST_PROGRAMS := $(addprefix $(CONSOLE_TEST)/,init $(notdir $(PROGRAMS)) paint)
console-test: $(CONSOLE_TEST_PROGRAMS)
	@echo "== console-test" && sh scripts/console-test $(CONSOLE_TEST)
$(eval $(call program_rule,$(HOST)/show_screen,$(call host_objects,demo/show_screen.cc $(PC_TEXT)),host_link))

all: $(PROGRAMS) $(arm_IF_ANY) $(TESTS) $(HOST)/test_unix_emulated $(CONSOLE_TEST_PROGRAMS) $(HOST)/paint_terminal $(HOST)/dosbox_suite $(HOST)/dosbox_x_suite $(HOST)/dosbox_rules $(HOST)/show_screen dos \
     $(windows_IF_ANY) $(if $(HAVE_WINE),$(WINDOWS_TESTS) $(WIN_HELPERS))

# ---- Running ----
.PHONY: all linux arm deb dos windows test unit-test dosbox-test dosbox-rules-test dosbox-x-test console-test windows-test windows-test-if-installed \
        deps demo-deps demo demo-run dist bench clean arm-test abi-test $(ARM_TESTS) install uninstall install-test systemd-test \
        linux-pack-test deb-test pictures-test pack-test demo-test install-deps-test totals-test calendar-reference \
        $(addprefix run-,$(notdir $(TESTS) $(WINDOWS_TESTS)))
$(addprefix run-,$(notdir $(TESTS))): run-%: $(HOST)/%
	@echo "== $<" && ./$<
unit-test: $(addprefix run-,$(notdir $(TESTS))) install-test systemd-test pictures-test pack-test linux-pack-test deb-test demo-test \
           install-deps-test totals-test calendar-reference
# The rules' days over 1980-2099 against Debian's calendar(1) and ncal -e.
calendar-reference: build/host/dateflip
	@echo "== calendar-reference" && bash tests/calendar-reference build/host/dateflip
dosbox-test: $(HOST)/dosbox_suite dos $(FREEDOS)/DATEFLIP.ZIP
	@echo "== $<" && ./$<
# The DOS build's rules against the C++ that the other builds link.
dosbox-rules-test: $(HOST)/dosbox_rules dos
	@echo "== $<" && ./$<
dosbox-x-test: $(HOST)/dosbox_x_suite dos
	@echo "== $<" && ./$<

# What every build and test needs; demo-deps only what make demo needs.
deps:
	@sh scripts/install-deps test
demo-deps:
	@sh scripts/install-deps demo
# The set-up as on a fresh machine, with apt-get stood in for.
install-deps-test:
	@echo "== install-deps-test" && sh scripts/install-deps-test
# make test's line of totals.
totals-test:
	@echo "== totals-test" && sh scripts/totals-test

# Everything the tests need is installed first, so that this runs on a fresh
# machine; then every test, side by side, each one's output kept together,
# and at the end one line of totals over every runner (scripts/test-totals).
test: deps
	@$(MAKE) --no-print-directory -j$(NPROC) -O all
	@{ $(MAKE) --no-print-directory -j$(NPROC) -O -k unit-test dosbox-test dosbox-rules-test dosbox-x-test console-test arm-test; \
	   echo "make-status $$?"; \
	   $(MAKE) --no-print-directory -j$(NPROC) -O -k windows-test-if-installed; echo "make-status $$?"; } 2>&1 | \
	     sh scripts/test-totals
# The Windows programs under wine where install-deps could install mingw-w64
# and wine (a make of its own, which finds them once deps has run), after the
# other tests: wine on a loaded machine now and then fails to start a program.
windows-test-if-installed: $(if $(HAVE_WINE),windows-test)

# Runs DATEFLIP in DOSBox on a scratch copy of the sample board.
demo: demo-deps
	@$(MAKE) --no-print-directory demo-run
demo-run: dos $(HOST)/show_screen
	@sh scripts/demo
# The demo without a display, into a file, as a newcomer's first command runs it.
demo-test: dos $(HOST)/show_screen
	@echo "== demo-test" && sh scripts/demo-test

# The sample board as a sysop gets it, in the pack and in share/: its general
# screen under a name that is no candidate, so that copying the samples' *.DF
# into a board cannot replace the board's own GENERAL.DF. examples/board keeps
# its GENERAL.DF for the demo and the tests.
SAMPLE_GENERAL := GENERAL.SMP
SAMPLES := $(filter-out GENERAL.DF,$(notdir $(wildcard examples/board/*)))
# The example rules file, under a name that is no rules file: copied or
# unzipped into a board, it changes nothing until the sysop names it DATEFLIP.RUL.
SAMPLE_RULES := examples/DATEFLIP.SMP

# The packs a sysop downloads, for DOS, for Windows and for FreeDOS: 8.3
# names, CR LF line ends in the texts. Only the programs and texts are at a
# pack's root (in the FreeDOS package, in BIN and DOC\DATEFLIP); the sample
# board is in SAMPLES, each file as NAME.SMP (1225DISP.SMP, PRELOG.SMP,
# GENERAL.SMP), so that no unzip, however flat (PKUNZIP without -d, unzip
# -j), can put a sample over a board's screen: a sysop copies one under its
# own name. check-pack refuses a pack that holds a screen's name.
# make_pack FOLDER, PROGRAMS, TEXTS[, BIN, DOC, CHECK]: the pack's folder
# made anew and checked (check-pack with the options CHECK), then zipped as
# the rule's target. The programs go in BIN, the texts and SAMPLES in DOC
# (each the pack's root unless given, else a folder ending in /); a text
# given as PATH=FILE goes to PATH.
define make_pack
	$(say) ZIP $@
	@rm -rf $(1) $@ && mkdir -p $(1)/$(4) $(1)/$(5)SAMPLES
	$(Q)for p in $(2); do cp $$p $(1)/$(4)$$(basename $$p | tr a-z A-Z); done
	$(Q)for f in examples/board/*; do n=$${f##*/}; cp $$f $(1)/$(5)SAMPLES/$${n%.*}.SMP; done
	$(Q)cp $(SAMPLE_RULES) $(1)/$(5)SAMPLES/
	$(Q)for t in $(3); do case $$t in *=*) to=$${t%%=*} t=$${t#*=} ;; *) to=$(5)$$(basename $$t) ;; esac; \
	    mkdir -p $(1)/$$(dirname $$to) && sed 's/$$/\r/' $$t > $(1)/$$to; done
	$(Q)sh dist/check-pack $(6) $(1)
	$(Q)cd $(1) && zip -q -X -r $(abspath $@) *
endef
PACK_INPUTS := dist/check-pack $(wildcard examples/board/*) $(SAMPLE_RULES)
$(DIST)/TARNUTIL.ZIP: $(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE dist/README.TXT dist/FILE_ID.DIZ $(PACK_INPUTS)
	$(call make_pack,$(DIST)/pack,$(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE,dist/README.TXT dist/FILE_ID.DIZ)
$(DIST)/TARNWIN.ZIP: build/win/dateflip.exe build/win/rowsy.exe dist/windows/README.TXT dist/windows/FILE_ID.DIZ \
                     $(PACK_INPUTS)
	$(call make_pack,$(DIST)/winpack,build/win/dateflip.exe build/win/rowsy.exe,\
	       dist/windows/README.TXT dist/windows/FILE_ID.DIZ)
# The FreeDOS package: the DOS programs in FreeDOS's layout, its README.TXT
# the DOS pack's after a word on FreeDOS, and its description (the LSM) with
# the version.
$(FREEDOS)/texts/README.TXT: dist/freedos/README.TXT dist/README.TXT
	@mkdir -p $(dir $@)
	$(Q)cat $^ > $@
$(FREEDOS)/texts/DATEFLIP.LSM: dist/freedos/DATEFLIP.LSM dateflip/texts.h
	@mkdir -p $(dir $@)
	$(Q)sed 's/@VERSION@/$(VERSION)/' $< > $@
$(FREEDOS)/DATEFLIP.ZIP: $(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE $(FREEDOS)/texts/README.TXT $(FREEDOS)/texts/DATEFLIP.LSM \
                         $(PACK_INPUTS)
	$(call make_pack,$(FREEDOS)/pack,$(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE,\
	       $(FREEDOS)/texts/README.TXT APPINFO/DATEFLIP.LSM=$(FREEDOS)/texts/DATEFLIP.LSM,BIN/,DOC/DATEFLIP/,--freedos)

# The Linux packs, one for each build (this machine's as amd64, or as dpkg
# names it): the programs, their manual pages and the examples as make
# install lays them out under /usr/local, with README.md, the README's
# Linux part, in a folder named as the pack.
linux_pack_name = dateflip-$(VERSION)-linux-$(1)
# linux_pack ARCH, BUILD-FOLDER
define linux_pack
$(DIST)/$(call linux_pack_name,$(1)).tar.gz: override DESTDIR = $(DIST)/linux-$(1)
$(DIST)/$(call linux_pack_name,$(1)).tar.gz: override PREFIX = /usr/local
$(DIST)/$(call linux_pack_name,$(1)).tar.gz: $(2)/dateflip $(2)/rowsy README.md man/dateflip.1 man/rowsy.1 \
                                             $(wildcard examples/*/*)
	$$(say) TAR $$@
	@rm -rf $(DIST)/linux-$(1) $$@
	$$(call install_tree,$(2)/dateflip $(2)/rowsy)
	$$(Q)mv $(DIST)/linux-$(1)/usr/local $(DIST)/linux-$(1)/$(call linux_pack_name,$(1))
	$$(Q){ echo "# DATEFLIP and ROWSY $(VERSION) for Linux ($(1))"; echo; \
	       sed -n '/^## On Linux$$$$/,/^## /p' README.md | sed '$$$$d'; } > $(DIST)/linux-$(1)/$(call linux_pack_name,$(1))/README.md
	$$(Q)tar -C $(DIST)/linux-$(1) --owner=0 --group=0 --numeric-owner --sort=name -czf $$@ $(call linux_pack_name,$(1))
endef
$(eval $(call linux_pack,$(HOST_ARCH),build/host))
$(foreach a,$(ARM_BUILDS),$(eval $(call linux_pack,$(a),build/$(a))))
LINUX_PACKS := $(foreach a,$(HOST_ARCH) $(ARM_BUILDS),$(DIST)/$(call linux_pack_name,$(a)).tar.gz)
dist: deps $(DIST)/TARNUTIL.ZIP $(DIST)/TARNWIN.ZIP $(FREEDOS)/DATEFLIP.ZIP $(LINUX_PACKS)

linux-pack-test: $(LINUX_PACKS)
	@echo "== linux-pack-test" && MAKEFLAGS= sh scripts/linux-pack-test make \
	    $(join $(LINUX_PACKS),$(addprefix :,build/host $(addprefix build/,$(ARM_BUILDS))))

# ---- The Debian package of the Linux programs, by dpkg-buildpackage over debian/ ----
# Built in a copy of the checkout, since the package build begins with its
# clean (make clean). lintian passes it with no error or warning; its other
# tags are shown.
DEB := build/deb
DEB_PACKAGE := $(DEB)/dateflip_$(VERSION)_$(HOST_ARCH).deb
DEB_SOURCES := $(wildcard $(shell git ls-files --cached --others --exclude-standard 2>/dev/null || \
                                  find . -path ./build -prune -o -path ./tests/node_modules -prune -o -type f -print))
deb: deps $(DEB_PACKAGE)
$(DEB_PACKAGE): $(DEB_SOURCES)
	$(say) DEB $@
	@rm -rf $(DEB) && mkdir -p $(DEB)/dateflip-$(VERSION)
	$(Q)tar -cf - $(DEB_SOURCES) | tar -xf - -C $(DEB)/dateflip-$(VERSION)
	$(Q)cd $(DEB)/dateflip-$(VERSION) && MAKEFLAGS= DEB_BUILD_OPTIONS=parallel=$(NPROC) \
	    dpkg-buildpackage -us -uc -b > ../build.log 2>&1 || { tail -n 30 ../build.log; echo "  (all of it in $(DEB)/build.log)"; exit 1; }
	$(Q)lintian --fail-on error,warning --info --pedantic $@ > $(DEB)/lintian.log 2>&1; status=$$?; \
	    grep -v '^running with root privileges' $(DEB)/lintian.log | sed 's/^/  lintian: /'; \
	    [ $$status -eq 0 ] || { rm -f $@; exit 1; }
# The package's files and programs, unpacked with dpkg-deb -x, its dateflip run on a board.
deb-test: $(DEB_PACKAGE)
	@echo "== deb-test" && sh scripts/deb-test $< $(VERSION)

# The packs as made, and check-pack's refusals.
pack-test: $(DIST)/TARNUTIL.ZIP $(DIST)/TARNWIN.ZIP $(FREEDOS)/DATEFLIP.ZIP $(PROGRAMS)
	@echo "== pack-test" && sh scripts/pack-test $(DIST)/TARNUTIL.ZIP $(DIST)/pack $(DIST)/TARNWIN.ZIP $(DIST)/winpack \
	    $(FREEDOS)/DATEFLIP.ZIP $(FREEDOS)/pack

# The pictures of the screens in docs/, from DOSBox and xterm windows under
# Xvfb; the test makes them anew in a scratch folder and compares the pixels.
.PHONY: screenshots
screenshots: deps dos $(PROGRAMS)
	@sh scripts/screenshots
pictures-test: dos $(PROGRAMS)
	@echo "== pictures-test" && sh scripts/pictures-test

# Bytes of each program against its goal, beside the bytes of its fixed
# texts (the Windows programs': each under 48 KB, with what takes their bytes);
# then the Linux program's copy and a failing run timed beside dd and cp, a
# replacement in a folder of 100,000 files and a sparse one, and the calendar.
WIN_SIZE_GOAL := 49152
bench: deps $(DOS)/DATEFLIP.EXE $(DOS)/ROWSY.EXE build/host/dateflip $(if $(HAVE_MINGW),$(WIN_PROGRAMS))
	@sh scripts/size-bench $(DOS) DATEFLIP:5120 ROWSY:1638
	@$(if $(HAVE_MINGW),sh scripts/win-size-bench $(WIN) dateflip:$(WIN_SIZE_GOAL) rowsy:$(WIN_SIZE_GOAL),\
	   echo "windows: $(MINGW_CXX) is missing: the Windows programs are not measured")
	@bash scripts/copy-bench build/host/dateflip
	@bash scripts/folder-bench build/host/dateflip
	@bash scripts/list-bench build/host/dateflip

# The Linux programs, their manual pages and the examples (the sample board,
# and the systemd units, whose ExecStart names the programs as installed);
# DESTDIR for packaging, EXAMPLESDIR where a package keeps examples
# (/usr/share/doc/dateflip/examples). The manual pages name the folders
# they are installed with, which the pages in man/ give as those under /usr/local.
PREFIX ?= /usr/local
BINDIR = $(PREFIX)/bin
MAN1DIR = $(PREFIX)/share/man/man1
EXAMPLESDIR = $(PREFIX)/share/dateflip/examples
UNITS := dateflip.service dateflip.timer
# install_tree PROGRAMS: the programs and the rest under $(DESTDIR), as make install lays them out.
define install_tree
	$(Q)install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MAN1DIR) $(DESTDIR)$(EXAMPLESDIR)/systemd
	$(Q)install -m 755 $(1) $(DESTDIR)$(BINDIR)/
	$(Q)for page in dateflip rowsy; do \
	    sed -e 's|/usr/local/share/dateflip/examples|$(EXAMPLESDIR)|g' -e 's|/usr/local/bin/|$(BINDIR)/|g' \
	        man/$$page.1 > $(DESTDIR)$(MAN1DIR)/$$page.1 && chmod 644 $(DESTDIR)$(MAN1DIR)/$$page.1 || exit 1; \
	done
	$(Q)install -m 644 $(addprefix examples/board/,$(SAMPLES)) $(DESTDIR)$(EXAMPLESDIR)/
	$(Q)install -m 644 examples/board/GENERAL.DF $(DESTDIR)$(EXAMPLESDIR)/$(SAMPLE_GENERAL)
	$(Q)for u in $(UNITS); do sed 's|/usr/local/bin/|$(BINDIR)/|' examples/systemd/$$u > $(DESTDIR)$(EXAMPLESDIR)/systemd/$$u; \
	    chmod 644 $(DESTDIR)$(EXAMPLESDIR)/systemd/$$u; done
	$(Q)install -m 644 $(SAMPLE_RULES) $(DESTDIR)$(EXAMPLESDIR)/
endef
install: $(PROGRAMS)
	$(say) INSTALL $(DESTDIR)$(PREFIX)
	$(call install_tree,$(PROGRAMS))
uninstall:
	$(say) REMOVE $(DESTDIR)$(PREFIX)
	$(Q)rm -f $(DESTDIR)$(BINDIR)/dateflip $(DESTDIR)$(BINDIR)/rowsy $(DESTDIR)$(MAN1DIR)/dateflip.1 \
	    $(DESTDIR)$(MAN1DIR)/rowsy.1 $(addprefix $(DESTDIR)$(EXAMPLESDIR)/,$(SAMPLES) $(SAMPLE_GENERAL) \
	    $(addprefix systemd/,$(UNITS)) $(notdir $(SAMPLE_RULES)))
	$(Q)rmdir $(DESTDIR)$(EXAMPLESDIR)/systemd $(DESTDIR)$(EXAMPLESDIR) $(dir $(DESTDIR)$(EXAMPLESDIR)) 2>/dev/null || true
# make install and uninstall into a scratch DESTDIR, checked file by file.
install-test: $(PROGRAMS)
	@echo "== install-test" && MAKEFLAGS= sh scripts/install-test make
# The systemd units, installed, verified by systemd-analyze and held to the README's steps.
systemd-test: $(PROGRAMS)
	@echo "== systemd-test" && MAKEFLAGS= sh scripts/systemd-test make

clean:
	rm -rf build

# A program's sources include the header of its packed texts: it is made
# before any of them is compiled, in every build.
every_build_objects = $(call dos_objects,$(1)) $(call host_objects,$(1)) $(call release_objects,$(1)) \
                      $(call win_objects,$(1)) $(foreach a,$(ARM_BUILDS),$(patsubst %.cc,build/$(a)/obj/%.o,$(1)))
$(call every_build_objects,$(filter dateflip/%,$(DATEFLIP))): $(GEN)/dateflip_texts.h
$(call every_build_objects,$(filter rowsy/%,$(ROWSY))): $(GEN)/rowsy_texts.h

-include $(shell find build -name '*.d' 2>/dev/null)
