// The scenario table: every row run on the simulated PC and, where it can
// run there, in DOSBox and DOSBox-X (tests/scenario_runs.cc), and the
// display files its rows share.
#include "scenarios.h"

const BoardFile DATED{"09201995.DF", "dated screen\r\n"};
const BoardFile ANNUAL{"0920DISP.DF", "annual screen\r\n"};
const BoardFile GENERAL{"GENERAL.DF", "general screen\r\n"};
const BoardFile OLD_TARGET{"PRELOG.BBS", "yesterday's logon screen\r\n"};


static std::string bytes(size_t count, int seed) {
    std::string data(count, 0);
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<char>(i * seed + i / 251);
    return data;
}

// The rules file of the README and of the packs' samples.
static const BoardFile EXAMPLE_RULES{"DATEFLIP.RUL", read_file("examples/DATEFLIP.SMP")};
static const BoardFile THANKS{"THANKS.DF", "thanksgiving\r\n"}, EASTER{"EASTER.DF", "easter\r\n"},
    WINTER{"WINTER.DF", "winter\r\n"};

// A line of each form that cannot be read, each naming a file that is
// there, then one that picks 26 November 2026, Thanksgiving.
static const std::string BAD_RULES =
    "02/30 BAD.DF\r\n13/01 BAD.DF\r\n04/31 BAD.DF\r\n00/10 BAD.DF\r\n"
    "11/ThuFourht BAD.DF\r\nXmas BAD.DF\r\n11/Thu BAD.DF\r\n11/26\r\n"
    "11/26 THANKSGIVING.DF\r\n11/26 ..\\BAD.DF\r\n11/26 BAD.DF.DF\r\n11/26+400 BAD.DF\r\n"
    "11/20-11/30+1 BAD.DF\r\n11/26 BAD.DF Thanksgiving\r\n11/ThuFourth THANKS.DF\r\n";
static std::vector<BoardFile> rules_board(const std::string& rules, std::vector<BoardFile> more = {}) {
    more.insert(more.end(), {{"DATEFLIP.RUL", rules}, THANKS, EASTER, WINTER, GENERAL, OLD_TARGET});
    return more;
}

static const std::string BINARY = std::string("line\r\nbare\rfeed\n\x1a after eof\0zero\xff", 33);

// DATEFLIP.RUL: days that move and seasons, after the dated and the annual file.
static std::vector<Scenario> rule_scenarios() {
    return {
        {.name = "Thanksgiving by a rule", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board(EXAMPLE_RULES.data), .copied = "THANKS.DF"},
        {.name = "the day after Thanksgiving", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 27},
         .files = rules_board(EXAMPLE_RULES.data), .copied = "THANKS.DF"},
        {.name = "Good Friday", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 4, 3},
         .files = rules_board(EXAMPLE_RULES.data), .copied = "EASTER.DF"},
        {.name = "a season over New Year", .command = "DATEFLIP PRELOG.BBS", .today = {2027, 1, 6},
         .files = rules_board(EXAMPLE_RULES.data), .copied = "WINTER.DF"},
        {.name = "the day after a season", .command = "DATEFLIP PRELOG.BBS", .today = {2027, 1, 7},
         .files = rules_board(EXAMPLE_RULES.data), .copied = "GENERAL.DF"},
        {.name = "a dated file beats a rule", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 12, 24},
         .files = rules_board(EXAMPLE_RULES.data, {{"12242026.DF", "eve"}, {"1224DISP.DF", "every eve"}}),
         .copied = "12242026.DF"},
        {.name = "an annual file beats a rule", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 12, 24},
         .files = rules_board(EXAMPLE_RULES.data, {{"1224DISP.DF", "every eve"}}), .copied = "1224DISP.DF"},
        // A rule whose file is missing is passed over for the next that matches.
        {.name = "a rule's missing file", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 12, 24},
         .files = rules_board("12/24 XMASEVE.DF\r\n12/20-01/06 WINTER.DF\r\n"), .hosted_warns = true,
         .copied = "WINTER.DF"},
        // A device is no display file: CON would wait for the keyboard.
        {.name = "a rule that names a device", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board("11/26 CON\r\n11/26 NUL\r\n11/ThuFourth THANKS.DF\r\n"), .hosted_warns = true,
         .copied = "THANKS.DF"},
        {.name = "lines that cannot be read", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board(BAD_RULES, {{"BAD.DF", "bad"}, {"THANKSGI.DF", "cut short"}}), .hosted_warns = true,
         .copied = "THANKS.DF"},
        // DOS reads the first 4096 bytes: the line they cut, and those after it, are not read.
        {.name = "a rules file past 4096 bytes", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board(std::string(4080, ';') + "\r\n11/26 THANKS.DF\r\n11/26 EASTER.DF\r\n"),
         .hosted_warns = true, .copied = "GENERAL.DF"},
        {.name = "a rules file of 4096 bytes", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board(std::string(4096 - 19, ';') + "\r\n11/26 THANKS.DF\r\n"), .copied = "THANKS.DF"},
        {.name = "Ctrl-Z ends the rules", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board("; made with COPY CON\r\n\x1a\r\n11/26 EASTER.DF\r\n"), .copied = "GENERAL.DF"},
        // The rules file and the files it names are display files: only read, never a target.
        {.name = "the rules file as the target", .command = "DATEFLIP DATEFLIP.RUL", .today = {2026, 11, 26},
         .files = rules_board(EXAMPLE_RULES.data), .stamps_kept = true, .outcome = Outcome::WARNED,
         .warning = "WARNING! Could NOT open DATEFLIP.RUL"},
        {.name = "a file the rules name as the target", .command = "DATEFLIP WINTER.DF", .today = {2026, 11, 26},
         .files = rules_board(EXAMPLE_RULES.data), .stamps_kept = true, .outcome = Outcome::WARNED,
         .warning = "WARNING! Could NOT open WINTER.DF"},
        // Notepad's UTF-8 save begins with a mark that is no part of the first line.
        {.name = "a UTF-8 mark before the rules", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 11, 26},
         .files = rules_board("\xEF\xBB\xBF" "11/26 THANKS.DF\r\n"), .copied = "THANKS.DF"},
        {.name = "rules in lower case, LF line ends", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 4, 5},
         .files = rules_board("easter\teaster.df\n"), .copied = "EASTER.DF"},
        {.name = "rules with 13 KB free", .command = "DATEFLIP PRELOG.BBS", .runs_on = DOS_ONLY,
         .today = {2026, 11, 26}, .files = rules_board(EXAMPLE_RULES.data), .free_kb = 13, .copied = "THANKS.DF"},
    };
}

const std::vector<Scenario>& scenarios() {
    using O = Outcome;
    static const BoardFile LAST_YEAR{"09201994.DF", "last year"}, CHRISTMAS{"1225DISP.DF", "merry"},
        NEW_YEAR{"0101DISP.DF", "happy new year"};
    static const std::vector<Scenario> table = {
        // DATEFLIP: which candidate is copied.
        {.name = "dated candidate", .command = "DATEFLIP PRELOG.BBS", .files = {DATED, ANNUAL, GENERAL, OLD_TARGET},
         .copied = "09201995.DF"},
        {.name = "annual candidate", .command = "DATEFLIP PRELOG.BBS", .files = {ANNUAL, GENERAL, OLD_TARGET},
         .copied = "0920DISP.DF"},
        {.name = "general candidate", .command = "DATEFLIP PRELOG.BBS", .files = {GENERAL, OLD_TARGET},
         .copied = "GENERAL.DF"},
        {.name = "dated file of another year", .command = "DATEFLIP PRELOG.BBS", .files = {LAST_YEAR, GENERAL},
         .copied = "GENERAL.DF"},
        // A candidate is only read, so one that the sysop protected is still the one.
        {.name = "read-only candidate", .command = "DATEFLIP PRELOG.BBS",
         .files = {read_only(DATED), ANNUAL, GENERAL, OLD_TARGET}, .copied = "09201995.DF"},
        {.name = "read-only annual file", .command = "DATEFLIP PRELOG.BBS",
         .files = {read_only(ANNUAL), GENERAL, OLD_TARGET}, .copied = "0920DISP.DF"},
        {.name = "read-only general file", .command = "DATEFLIP PRELOG.BBS", .files = {read_only(GENERAL)},
         .copied = "GENERAL.DF"},
        {.name = "leap day", .command = "DATEFLIP PRELOG.BBS", .today = {1996, 2, 29},
         .files = {{"02291996.DF", "leap day"}, {"0229DISP.DF", "every leap day"}, GENERAL},
         .copied = "02291996.DF"},
        {.name = "Christmas every year", .command = "DATEFLIP PRELOG.BBS", .today = {2026, 12, 25},
         .files = {CHRISTMAS, GENERAL}, .copied = "1225DISP.DF"},
        {.name = "start-up background shows through", .command = "DATEFLIP PRELOG.BBS", .startup = 0x9E,
         .files = {GENERAL}, .copied = "GENERAL.DF"},
        {.name = "quoted argument", .command = "DATEFLIP \"PRELOG.BBS\"", .files = {GENERAL}, .copied = "GENERAL.DF"},
        // A quoted blank keeps one argument; what the name then means is the file system's
        // matter: DOSBox drops the blank from the name it creates, Windows keeps it.
        {.name = "quoted argument with a blank", .command = "DATEFLIP \"MY LOGO.BBS\"", .runs_on = SIM_ONLY,
         .on_windows = OnWindows::YES, .files = {GENERAL}, .copied = "GENERAL.DF", .target = "MY LOGO.BBS"},
        {.name = "quoted argument with a blank", .command = "DATEFLIP \"MY LOGO.BBS\"", .runs_on = DOS_ONLY,
         .on_windows = OnWindows::NO, .files = {GENERAL}, .copied = "GENERAL.DF", .target = "MYLOGO.BBS"},

        // The command tail's splitting, which the DOS start-up does in code of its own. (On
        // Windows empty quotes are an empty argument.)
        {.name = "empty quotes are no argument", .command = "DATEFLIP \"\" PRELOG.BBS \"\"",
         .on_windows = OnWindows::NO, .files = {GENERAL},
         .copied = "GENERAL.DF"},
        {.name = "tabs between the words", .command = "DATEFLIP \t PRELOG.BBS\t", .files = {GENERAL},
         .copied = "GENERAL.DF"},
        // DOSBox-X's DOS drops the quotes from the name and replaces PRELOG.BBS.
        {.name = "a backslash before a quote is a quote", .command = "DATEFLIP \\\"PRELOG.BBS\\\"",
         .runs_on = DOS_ONLY, .emulators = IN_DOSBOX, .files = {GENERAL, OLD_TARGET}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open \"PRELOG.BBS\""},
        // A name that does not fit is refused whole: cut short it could name another file.
        // (Windows takes longer names, and its paths fold "NAME\.." away.)
        {.name = "a name of 80 characters", .command = "DATEFLIP PRELOG.BBS\\..\\PRELOG.BBS\\..\\PRELOG.BBS\\..\\"
                                                   "PRELOG.BBS\\..\\PRELOG.BBS\\..\\PRELOG.BBS",
         .on_windows = OnWindows::NO, .files = {GENERAL, OLD_TARGET}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open PRELOG.BBS\\..\\PRELOG.BBS\\..\\PRELOG.BBS\\..\\PRELOG.BBS\\..\\"
                    "PRELOG.BBS\\..\\PRELOG.BBS"},

        // DATEFLIP: the copy is binary and exact.
        {.name = "binary copy", .command = "DATEFLIP PRELOG.BBS", .files = {{"GENERAL.DF", BINARY}, OLD_TARGET},
         .copied = "GENERAL.DF"},
        {.name = "empty candidate", .command = "DATEFLIP PRELOG.BBS", .files = {{"GENERAL.DF", ""}, OLD_TARGET},
         .copied = "GENERAL.DF"},
        {.name = "one block", .command = "DATEFLIP PRELOG.BBS", .files = {{"GENERAL.DF", bytes(4096, 7)}},
         .copied = "GENERAL.DF"},
        {.name = "a block and a byte over a longer target", .command = "DATEFLIP PRELOG.BBS",
         .files = {{"GENERAL.DF", bytes(4097, 3)}, {"PRELOG.BBS", std::string(10000, 'z')}}, .copied = "GENERAL.DF"},

        // DATEFLIP: what cannot be done is reported and changes nothing.
        {.name = "no candidate", .command = "DATEFLIP PRELOG.BBS", .startup = 0x1E, .files = {OLD_TARGET},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT find GENERAL.DF"},
        {.name = "no candidate and no target", .command = "DATEFLIP PRELOG.BBS", .outcome = O::WARNED,
         .warning = "WARNING! Could NOT find GENERAL.DF"},
        {.name = "read-only target", .command = "DATEFLIP PRELOG.BBS", .files = {GENERAL, read_only(OLD_TARGET)},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT open PRELOG.BBS"},
        // A hidden or system target stays so, and is marked for the next backup as any
        // new file is; only DOSBox-X keeps those attributes (its ATTRIB lists them before
        // and after). The rows that clear the archive bit first pass once the replacement
        // sets it (issue 15).
        {.name = "hidden target", .command = "DATEFLIP PRELOG.BBS", .runs_on = DOS_ONLY, .emulators = IN_DOSBOX_X,
         .files = {GENERAL, OLD_TARGET}, .setup = "ATTRIB +H -A PRELOG.BBS", .copied = "GENERAL.DF"},
        {.name = "system target", .command = "DATEFLIP PRELOG.BBS", .runs_on = DOS_ONLY, .emulators = IN_DOSBOX_X,
         .files = {GENERAL, OLD_TARGET}, .setup = "ATTRIB +S -A PRELOG.BBS", .copied = "GENERAL.DF"},
        {.name = "hidden system target", .command = "DATEFLIP PRELOG.BBS", .runs_on = DOS_ONLY,
         .emulators = IN_DOSBOX_X, .files = {GENERAL, OLD_TARGET}, .setup = "ATTRIB +H +S PRELOG.BBS",
         .copied = "GENERAL.DF"},
        {.name = "target in a missing directory", .command = "DATEFLIP NODIR/PRELOG.BBS", .files = {GENERAL},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT open NODIR/PRELOG.BBS"},
        // The copy goes to a new file first: a drive that fills up leaves the old target whole.
        {.name = "full drive", .command = "DATEFLIP D:\\PRELOG.BBS", .runs_on = DOS_ONLY,
         .files = {{"GENERAL.DF", bytes(100000, 5)}}, .full_drive = true,
         .drive_d = {{"PRELOG.BBS", std::string(1000, 'o')}}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT write D:\\PRELOG.BBS"},
        // A drive mounted from a host folder buffers writes: on a full host file system every
        // write and the close say yes and the host's flush fails unsaid. The new file is read
        // back as DOS then sees it before the old target goes, and the old one stays.
        {.name = "full host drive, no page free", .command = "DATEFLIP D:\\PRELOG.BBS", .runs_on = DOS_ONLY,
         .files = {{"GENERAL.DF", bytes(1000, 5)}}, .full_drive = true, .free_pages = 0, .drive_d = {OLD_TARGET},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT write D:\\PRELOG.BBS"},
        {.name = "full host drive, no page free, a longer target", .command = "DATEFLIP D:\\PRELOG.BBS",
         .runs_on = DOS_ONLY, .files = {{"GENERAL.DF", bytes(3000, 3)}}, .full_drive = true, .free_pages = 0,
         .drive_d = {{"PRELOG.BBS", std::string(1000, 'o')}}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT write D:\\PRELOG.BBS"},
        {.name = "full host drive, one page free", .command = "DATEFLIP D:\\PRELOG.BBS", .runs_on = DOS_ONLY,
         .files = {{"GENERAL.DF", bytes(8000, 7)}}, .full_drive = true, .free_pages = 1,
         .drive_d = {{"PRELOG.BBS", std::string(1000, 'o')}}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT write D:\\PRELOG.BBS"},
        // A FAT image says so when it is full, as it always did. (DOSBox-X counts 121,344
        // bytes free on this full floppy, takes the whole copy, and the image holds none of it.)
        {.name = "full floppy", .command = "DATEFLIP A:\\PRELOG.BBS", .runs_on = DOS_ONLY, .emulators = IN_DOSBOX,
         .files = {{"GENERAL.DF", bytes(3000, 5)}}, .floppy = true, .floppy_data_full = true,
         .drive_a = {OLD_TARGET}, .drive_a_after = {OLD_TARGET}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT write A:\\PRELOG.BBS"},
        // The new file needs a directory entry beside the target: a target that is there but has
        // none beside it could not be written; one that is not there could not be opened (made).
        {.name = "floppy with a full root directory", .command = "DATEFLIP A:\\PRELOG.BBS", .runs_on = DOS_ONLY,
         .files = {GENERAL}, .floppy = true, .floppy_root_full = true, .drive_a = {OLD_TARGET},
         .drive_a_after = {OLD_TARGET}, .outcome = O::WARNED, .warning = "WARNING! Could NOT write A:\\PRELOG.BBS"},
        {.name = "floppy with a full root directory, no target", .command = "DATEFLIP A:\\PRELOG.BBS",
         .runs_on = DOS_ONLY, .files = {GENERAL}, .floppy = true, .floppy_root_full = true,
         .drive_a = {{"OTHER.BBS", "other"}}, .drive_a_after = {{"OTHER.BBS", "other"}}, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open A:\\PRELOG.BBS"},
        // Names that DOS's open takes but its full name (and its rename) does not: refused,
        // and no new file is left behind.
        // (Windows drops a trailing dot from every name.)
        {.name = "a trailing dot", .command = "DATEFLIP PRELOG.BBS.", .runs_on = DOS_ONLY,
         .on_windows = OnWindows::NO, .files = {GENERAL, OLD_TARGET}, .outcome = O::WARNED, .warning = "WARNING! Could NOT open PRELOG.BBS."},
        // DOSBox-X's DOS makes files named CON: and AB:C of these, as no DOS would.
        // (On Windows CON: is the console.)
        {.name = "a device name with a colon", .command = "DATEFLIP CON:", .runs_on = DOS_ONLY,
         .emulators = IN_DOSBOX, .on_windows = OnWindows::NO, .files = {GENERAL},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT open CON:"},
        // (On Windows AB:C names a stream of the file AB; wine makes a file of that name.)
        {.name = "a colon past the drive", .command = "DATEFLIP AB:C", .runs_on = DOS_ONLY, .emulators = IN_DOSBOX,
         .on_windows = OnWindows::NO, .files = {GENERAL},
         .runs = 2, .outcome = O::WARNED, .warning = "WARNING! Could NOT open AB:C"},
        {.name = "a directory as target", .command = "DATEFLIP LOGON", .runs_on = DOS_ONLY, .files = {GENERAL},
         .setup = "MD LOGON", .outcome = O::WARNED, .warning = "WARNING! Could NOT open LOGON"},
        // A wildcard names no one file; DOSBox would create the name on the host. (On Unix
        // such a name is a file like any other.)
        {.name = "a wildcard target", .command = "DATEFLIP *.BBS", .runs_on = DOS_ONLY, .files = {GENERAL, OLD_TARGET},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT open *.BBS"},
        {.name = "a wildcard target", .command = "DATEFLIP PRE?OG.BBS", .runs_on = DOS_ONLY, .files = {GENERAL, OLD_TARGET},
         .outcome = O::WARNED, .warning = "WARNING! Could NOT open PRE?OG.BBS"},
        {.name = "a device as target", .command = "DATEFLIP NUL", .runs_on = DOS_ONLY, .files = {GENERAL}},

        // DATEFLIP: the display files are only read. A target that is one, of any day, in the
        // folder where the run looks for them, or today's under any name, is refused and
        // nothing changes, a read-only one not even its date and time stamp. (DOS: 2; the
        // POSIX spellings and links are tested on Linux on their own.)
        {.name = "the general screen on a holiday", .command = "DATEFLIP GENERAL.DF", .today = {2026, 12, 25},
         .files = {CHRISTMAS, GENERAL, OLD_TARGET}, .stamps_kept = true, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open GENERAL.DF"},
        {.name = "another day's screen", .command = "DATEFLIP 0101DISP.DF", .files = {NEW_YEAR, GENERAL, OLD_TARGET},
         .stamps_kept = true, .outcome = O::WARNED, .warning = "WARNING! Could NOT open 0101DISP.DF"},
        {.name = "a dated screen's form, the digits no date", .command = "DATEFLIP 99999999.DF",
         .files = {{"99999999.DF", "no day"}, GENERAL}, .stamps_kept = true, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open 99999999.DF"},
        {.name = "today's screen itself", .command = "DATEFLIP GENERAL.DF", .files = {GENERAL, OLD_TARGET},
         .stamps_kept = true, .outcome = O::WARNED, .warning = "WARNING! Could NOT open GENERAL.DF"},
        {.name = "today's screen itself, read-only", .command = "DATEFLIP GENERAL.DF", .files = {read_only(GENERAL)},
         .stamps_kept = true, .outcome = O::WARNED, .warning = "WARNING! Could NOT open GENERAL.DF"},
        // The name's case is the file system's matter: one file on DOS and Windows.
        {.name = "another day's screen, lower case", .command = "DATEFLIP 0101disp.df", .runs_on = DOS_ONLY,
         .files = {NEW_YEAR, GENERAL}, .stamps_kept = true, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open 0101disp.df"},
        {.name = "today's screen itself, lower case", .command = "DATEFLIP general.df", .runs_on = DOS_ONLY,
         .files = {GENERAL}, .stamps_kept = true, .outcome = O::WARNED, .warning = "WARNING! Could NOT open general.df"},
        // DOS cuts a longer name to 8.3: 0101DISPX.DF is the New Year screen.
        {.name = "another day's screen by a longer name", .command = "DATEFLIP 0101DISPX.DF", .runs_on = DOS_ONLY,
         .on_windows = OnWindows::NO, .files = {NEW_YEAR, GENERAL}, .stamps_kept = true, .outcome = O::WARNED,
         .warning = "WARNING! Could NOT open 0101DISPX.DF"},
        {.name = "today's screen, relative path", .command = "DATEFLIP .\\GENERAL.DF", .runs_on = DOS_ONLY,
         .files = {GENERAL}, .stamps_kept = true, .outcome = O::WARNED, .warning = "WARNING! Could NOT open .\\GENERAL.DF"},
        {.name = "another day's screen, full path", .command = "DATEFLIP %DIR%\\0704DISP.DF",
         .runs_on = DOS_ONLY, .files = {{"0704DISP.DF", "fireworks"}, GENERAL}, .stamps_kept = true,
         .outcome = O::WARNED, .warning = "WARNING! Could NOT open %DIR%\\0704DISP.DF"},
        // Such a name elsewhere is an ordinary target, and a new one loses nothing. (On
        // DOSBox-X's floppy image the new file's bytes come out as zeros: DOSBox only.)
        {.name = "a display file's name in another folder", .command = "DATEFLIP A:\\GENERAL.DF", .runs_on = DOS_ONLY,
         .emulators = IN_DOSBOX, .today = {2026, 12, 25}, .files = {CHRISTMAS, GENERAL}, .floppy = true,
         .drive_a = {{"GENERAL.DF", "an old general screen"}}, .drive_a_after = {{"GENERAL.DF", CHRISTMAS.data}}},
        {.name = "a new dated screen", .command = "DATEFLIP 12312030.DF", .files = {GENERAL}, .copied = "GENERAL.DF",
         .target = "12312030.DF"},
        // Under a name that the canonical name does not unify, the copy still goes to a new
        // file first, so the source is read whole before its name is given to the copy.
        // (On a real DOS the full name of a SUBST drive's file is the folder's.)
        {.name = "today's screen through SUBST", .command = "DATEFLIP E:\\GENERAL.DF", .runs_on = DOS_ONLY,
         .files = {GENERAL}, .setup = "SUBST E: %DIR%", .cleanup = "SUBST E: /D", .copied = "GENERAL.DF",
         .target = "GENERAL.DF"},

        // The FreeDOS package's DATEFLIP, unzipped into FreeDOS's own directory as FreeDOS
        // installs a package (tests/dosbox_suite.cc), run from its BIN in the board's folder.
        {.name = "the FreeDOS package's program", .command = "C:\\FREEDOS\\BIN\\DATEFLIP PRELOG.BBS", .machines = ON_VGA,
         .runs_on = DOS_ONLY, .emulators = IN_DOSBOX, .on_windows = OnWindows::NO,
         .files = {DATED, ANNUAL, GENERAL, OLD_TARGET}, .copied = "09201995.DF"},

        // DATEFLIP: the hint on the screen when standard output is not redirected.
        {.name = "hint on the screen", .command = "DATEFLIP PRELOG.BBS", .runs_on = DOS_ONLY, .files = {GENERAL},
         .redirected = false, .copied = "GENERAL.DF"},

        // DATEFLIP: the help pages.
        {.name = "help without argument", .command = "DATEFLIP", .files = {GENERAL, OLD_TARGET}, .keys = "\r",
         .outcome = O::HELP_PAGES},
        // `?` is in no DOS file name, and "/?" asks every DOS program for its help.
        {.name = "help for /?", .command = "DATEFLIP /?", .runs_on = DOS_ONLY, .files = {GENERAL, OLD_TARGET},
         .keys = "\r", .outcome = O::HELP_PAGES},
        // More than the file is a wrong command line: DOS ends with 2, so that IF ERRORLEVEL 2
        // in the nightly event sees it.
        {.name = "help with two arguments", .command = "DATEFLIP PRELOG.BBS EXTRA", .startup = 0x1E,
         .files = {GENERAL, OLD_TARGET}, .keys = "\x1b", .outcome = O::HELP_PAGES},
        // (Windows joins them into one word.)
        {.name = "help: a word and a quoted part are two", .command = "DATEFLIP PRELOG\"BBS\"",
         .on_windows = OnWindows::NO, .files = {GENERAL},
         .keys = " ", .outcome = O::HELP_PAGES},
        {.name = "help after Ctrl-C", .command = "DATEFLIP A B C", .files = {GENERAL}, .keys = "\x03",
         .outcome = O::HELP_PAGES},
        {.name = "help after a key without a character code", .command = "DATEFLIP", .startup = 0x4F,
         .files = {GENERAL}, .keys = std::string("\0;", 2), .outcome = O::HELP_PAGES},
        {.name = "help on 50 rows uses the top rows", .command = "DATEFLIP", .machines = ON_VGA, .start = Start::TALL,
         .keys = " ", .outcome = O::HELP_PAGES},
        // A word of a slash and no other slash, backslash or dot is a switch, as DOS takes
        // it, not a file at the root: any but /? is a wrong command line. (The Windows
        // programs take these as Windows does.)
        {.name = "a switch not taken", .command = "DATEFLIP /H", .runs_on = DOS_ONLY, .on_windows = OnWindows::NO,
         .files = {GENERAL, OLD_TARGET}, .keys = "\r", .outcome = O::HELP_PAGES},
        {.name = "a switch not taken, a word", .command = "DATEFLIP /HELP", .runs_on = DOS_ONLY,
         .on_windows = OnWindows::NO, .files = {GENERAL}, .keys = "\r", .outcome = O::HELP_PAGES},
        {.name = "a switch not taken, a digit", .command = "DATEFLIP /1", .runs_on = DOS_ONLY,
         .on_windows = OnWindows::NO, .files = {GENERAL}, .keys = "\r", .outcome = O::HELP_PAGES},

        // ROWSY: the toggle.
        {.name = "VGA 25 to 50", .command = "ROWSY", .machines = ON_VGA, .outcome = O::TOGGLED,
         .mode = {.rows = 50, .row_byte = 49, .cursor_first = 6, .cursor_last = 7, .alternate_print_screen = 1}},
        {.name = "VGA 50 to 25", .command = "ROWSY", .machines = ON_VGA, .start = Start::TALL, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .row_byte = 24, .cursor_first = 6, .cursor_last = 7, .text_kept = false,
                  .alternate_print_screen = 0}},
        {.name = "VGA two runs", .command = "ROWSY", .machines = ON_VGA, .runs = 2, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .row_byte = 24, .cursor_first = 6, .cursor_last = 7, .text_kept = false}},
        {.name = "VGA three runs", .command = "ROWSY", .machines = ON_VGA, .runs = 3, .outcome = O::TOGGLED,
         .mode = {.rows = 50, .row_byte = 49, .cursor_first = 6, .cursor_last = 7, .text_kept = false}},
        {.name = "blanks and tabs are no argument", .command = "ROWSY \t \t ", .machines = ON_VGA,
         .outcome = O::TOGGLED, .mode = {.rows = 50, .row_byte = 49, .cursor_first = 6, .cursor_last = 7}},
        {.name = "EGA 25 to 43", .command = "ROWSY", .machines = ON_EGA, .outcome = O::TOGGLED,
         .mode = {.rows = 43, .row_byte = 42, .emulation_off = 1, .cursor_first = 6, .cursor_last = 0,
                  .alternate_print_screen = 1}},
        // Any tall screen goes back to 25 rows: an EGA toggles 25 <-> 43.
        {.name = "EGA 43 back to 25", .command = "ROWSY", .machines = ON_EGA, .runs = 2, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .row_byte = 24, .cursor_first = 6, .cursor_last = 7, .text_kept = false}},
        {.name = "EGA three runs", .command = "ROWSY", .machines = ON_EGA, .runs = 3, .outcome = O::TOGGLED,
         .mode = {.rows = 43, .row_byte = 42, .emulation_off = 1, .cursor_first = 6, .cursor_last = 0,
                  .text_kept = false}},
        {.name = "VGA 43 back to 25", .command = "ROWSY", .machines = ON_VGA, .start = Start::VGA_350_LINES_TALL,
         .outcome = O::TOGGLED, .mode = {.rows = 25, .row_byte = 24, .cursor_first = 6, .cursor_last = 7,
                                         .text_kept = false}},
        {.name = "VGA 28 back to 25", .command = "ROWSY", .machines = ON_VGA, .start = Start::VGA_8X14,
         .outcome = O::TOGGLED, .mode = {.rows = 25, .row_byte = 24, .cursor_first = 6, .cursor_last = 7,
                                         .text_kept = false}},
        // 40 columns toggle too, each in its own mode.
        {.name = "VGA 40 x 25 to 50", .command = "ROWSY", .machines = ON_VGA, .start = Start::MODE_1,
         .outcome = O::TOGGLED,
         .mode = {.rows = 50, .row_byte = 49, .bios_mode = 1, .cursor_first = 6, .cursor_last = 7, .columns = 40}},
        {.name = "VGA 40 x 50 to 25", .command = "ROWSY", .machines = ON_VGA, .start = Start::MODE_1_TALL,
         .outcome = O::TOGGLED,
         .mode = {.rows = 25, .row_byte = 24, .bios_mode = 1, .cursor_first = 6, .cursor_last = 7,
                  .text_kept = false, .columns = 40}},
        {.name = "EGA 40 x 25 to 43 and back", .command = "ROWSY", .machines = ON_EGA, .start = Start::MODE_1,
         .runs = 2, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .row_byte = 24, .bios_mode = 1, .cursor_first = 6, .cursor_last = 7,
                  .text_kept = false, .columns = 40}},
        // A graphics mode is left alone: the font load would draw into the picture.
        {.name = "VGA mode 13h stays", .command = "ROWSY", .machines = ON_VGA, .runs_on = DOS_ONLY,
         .start = Start::MODE_13H, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .bios_mode = 0x13, .columns = 40, .picture_sum = 0}},
        // A CGA or Hercules card keeps no row byte; DOSBox fills one in all the same.
        {.name = "CGA stays", .command = "ROWSY", .machines = ON_CGA, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .alternate_print_screen = 0}},
        // DOSBox reports cursor 6/7 for a Hercules card in mode 7, where the BIOS sets 11/12.
        {.name = "Hercules stays", .command = "ROWSY", .machines = ON_HERCULES, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .bios_mode = 7}},
        // Monochrome text on an EGA or VGA toggles too, in mode 7: a tall mode 7
        // screen, whoever left it so, goes back to 25 rows.
        {.name = "VGA mode 7 to 50", .command = "ROWSY", .machines = ON_VGA, .start = Start::MODE_7,
         .outcome = O::TOGGLED, .mode = {.rows = 50, .row_byte = 49, .bios_mode = 7, .cursor_first = 6, .cursor_last = 7}},
        {.name = "VGA mode 7 back to 25", .command = "ROWSY", .machines = ON_VGA, .start = Start::MODE_7, .runs = 2,
         .outcome = O::TOGGLED, .mode = {.rows = 25, .row_byte = 24, .bios_mode = 7, .text_kept = false}},
        {.name = "VGA mode 7, three runs", .command = "ROWSY", .machines = ON_VGA, .start = Start::MODE_7, .runs = 3,
         .outcome = O::TOGGLED,
         .mode = {.rows = 50, .row_byte = 49, .bios_mode = 7, .cursor_first = 6, .cursor_last = 7, .text_kept = false}},
        // DOSBox shows an EGA's mode 7 at B800 rather than B000.
        {.name = "EGA mode 7 to 43", .command = "ROWSY", .machines = ON_EGA, .runs_on = SIM_ONLY,
         .start = Start::MODE_7, .outcome = O::TOGGLED,
         .mode = {.rows = 43, .row_byte = 42, .bios_mode = 7, .emulation_off = 1, .cursor_first = 6, .cursor_last = 0}},
        {.name = "EGA mode 7 back to 25", .command = "ROWSY", .machines = ON_EGA, .runs_on = SIM_ONLY,
         .start = Start::MODE_7, .runs = 2, .outcome = O::TOGGLED,
         .mode = {.rows = 25, .row_byte = 24, .bios_mode = 7, .text_kept = false}},

        // Each program asks DOS for the memory it uses and no more, so that it runs where
        // little is free: DATEFLIP with 13 KB, ROWSY with 4 KB.
        {.name = "DATEFLIP with 13 KB free", .command = "DATEFLIP PRELOG.BBS", .runs_on = DOS_ONLY,
         .files = {GENERAL, OLD_TARGET}, .free_kb = 13, .copied = "GENERAL.DF"},
        {.name = "DATEFLIP help with 13 KB free", .command = "DATEFLIP", .machines = ON_VGA, .runs_on = DOS_ONLY,
         .files = {GENERAL}, .keys = "\r", .free_kb = 13, .outcome = O::HELP_PAGES},
        {.name = "ROWSY with 4 KB free", .command = "ROWSY", .machines = ON_VGA, .runs_on = DOS_ONLY, .free_kb = 4,
         .outcome = O::TOGGLED,
         .mode = {.rows = 50, .row_byte = 49, .cursor_first = 6, .cursor_last = 7, .alternate_print_screen = 1}},
        {.name = "ROWSY help with 4 KB free", .command = "ROWSY /?", .runs_on = DOS_ONLY, .free_kb = 4,
         .outcome = O::ROWSY_HELP},

        // On an 8086 or 286 each program says so through DOS, changes nothing and ends
        // with 2. DOSBox has no such CPU: OLDFLIP and OLDROWSY are the programs built with
        // a CPU check that a 386 fails as a 286 does.
        {.name = "DATEFLIP on a 286", .command = "OLDFLIP PRELOG.BBS", .runs_on = DOS_ONLY,
         .files = {GENERAL, OLD_TARGET}, .outcome = O::REFUSED, .refusal = "DATEFLIP needs a 386 or later."},
        {.name = "DATEFLIP on a 286, on the screen", .command = "OLDFLIP PRELOG.BBS", .runs_on = DOS_ONLY,
         .startup = 0x1E, .files = {GENERAL, OLD_TARGET}, .redirected = false, .outcome = O::REFUSED,
         .refusal = "DATEFLIP needs a 386 or later."},
        {.name = "ROWSY on a 286", .command = "OLDROWSY", .machines = ON_VGA | ON_EGA, .runs_on = DOS_ONLY,
         .outcome = O::REFUSED, .refusal = "ROWSY needs a 386 or later."},
        {.name = "ROWSY on a 286, asked for help", .command = "OLDROWSY /?", .runs_on = DOS_ONLY,
         .redirected = false, .outcome = O::REFUSED, .refusal = "ROWSY needs a 386 or later."},

        // ROWSY: any argument asks for help.
        {.name = "ROWSY help", .command = "ROWSY /?", .outcome = O::ROWSY_HELP},
        {.name = "ROWSY help, two arguments, blinking blue", .command = "ROWSY a b", .startup = 0x9E,
         .outcome = O::ROWSY_HELP},
        {.name = "ROWSY help, empty quotes and a word", .command = "ROWSY \"\" x", .machines = ON_EGA | ON_VGA,
         .startup = 0x1F, .outcome = O::ROWSY_HELP},
        {.name = "ROWSY help on 50 rows", .command = "ROWSY help", .machines = ON_VGA, .start = Start::TALL,
         .outcome = O::ROWSY_HELP},
    };
    static const std::vector<Scenario> with_rules = [] {
        std::vector<Scenario> all = table, rules = rule_scenarios();
        all.insert(all.end(), rules.begin(), rules.end());
        return all;
    }();
    return with_rules;
}
