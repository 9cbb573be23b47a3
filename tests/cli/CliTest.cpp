// The command-line program run in this process: its lists and search give
// the window's lines, and what it refuses it refuses with a clear text.
#include <gtest/gtest.h>
#include <functional>
#include <sstream>

#include "dates/Dates.h"
#include "cli/Cli.h"
#ifdef JOTANOR_CALENDARS
#include "sync/CalDav.h"
#endif
#include "diary/MemoViews.h"
#include "diary/Search.h"
#include "store/Win1252.h"
#include "support/TempDir.h"

namespace jotanor {
namespace {

struct Ran {
    int status;
    std::string out, err;
};

class CliTest : public ::testing::Test {
protected:
    Ran run(std::vector<std::string> args, bool giveToday = true) {
        args.insert(args.begin(), {"--file", utf8Path()});
        if (giveToday) args.insert(args.begin(), {"--today", "2026-05-02"});
        std::ostringstream out, err;
        const int status =
            cli::run(args, {nativeFileSystem(), clock, [] { return "20261207T151500Z"; }, columns}, out, err);
        return {status, out.str(), err.str()};
    }

    struct : Clock {
        Ymd today() const override { return {2026, 12, 7}; }
    } clock;

    std::string utf8Path() const {
        const std::u8string name = path.u8string();
        return {name.begin(), name.end()};
    }

    test::TempDir dir;
    // A folder name inside and one outside Windows-1252: file names are UTF-8
    // on the command line and wide on Windows.
    std::filesystem::path folder = dir.path() / u8"Agenda é€ Ημερολόγιο";
    bool made = std::filesystem::create_directory(folder);
    std::filesystem::path path = folder / "dagboek.mem";
    DaySerial today = encodeDate(2026, 5, 2);
    int columns = 0;  // of the terminal; 0 a pipe
};

TEST_F(CliTest, ListPrintsTheTenWeekBlocksAsTheWindowShowsThem) {
    test::writeMemos(path, {{today - 2, "eergisteren", ""},
                            {today - 1, "Tandarts 9:00", "Jan bellen"},
                            {today, "*Verjaardag \xC9va", ""},
                            {today + 1, "\x1B]0;weg\x07\x1B[31m", "a\r\nb\x7F\x9D\x81"},
                            {today + 69, "laatste dag", "\x80 5,- \x93ok\x94"},
                            {today + 70, "te laat", ""}});
    const std::string dashes(222, '-');
    const Ran r = run({"list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "vrijdag,  1-5-2026\nTandarts 9:00\nJan bellen\n" + dashes + "\n" +
                         ">> zaterdag,  2-5-2026\n*Verjaardag Éva\n\n" + dashes + "\n" +
                         // A control character from a foreign file is shown, never sent.
                         "zondag,  3-5-2026\n^[]0;weg^G^[[31m\na^M^Jb^?\uFFFD\uFFFD\n" + dashes + "\n" +
                         "vrijdag,  10-7-2026\nlaatste dag\n€ 5,- “ok”\n" + dashes + "\n");
    // In a terminal the divider is as wide as the terminal, at most as the window's.
    for (const auto& [terminal, width] : {std::pair{80, 80}, std::pair{300, 222}}) {
        columns = terminal;
        EXPECT_NE(run({"list"}).out.find('\n' + std::string(width, '-') + "\n>> "), std::string::npos) << terminal;
        EXPECT_EQ(run({"list"}).out.find(std::string(width + 1, '-')), std::string::npos) << terminal;
    }
}

// Each command line beside the core call that fills the window's list.
struct SameAsWindow {
    std::vector<std::string> args;
    std::function<void(MemoFile&, DaySerial, MemoBlocks&)> fill;
};

void PrintTo(const SameAsWindow& c, std::ostream* os) {
    for (const auto& arg : c.args) *os << arg << ' ';
}

class CliListsAsWindow : public CliTest, public ::testing::WithParamInterface<SameAsWindow> {};

TEST_P(CliListsAsWindow, LineForLine) {
    // Memos every 5 days over four years, two on today, some with the search's words.
    std::vector<MemoRecord> memos;
    for (int d = -730; d < 730; d += 5) {
        const std::string word = d % 3 == 0 ? "Tandarts" : d % 3 == 1 ? "tand, arts" : "a b,c caf\xE9";
        memos.push_back({today + d, word + " " + std::to_string(d), d % 2 ? "Jan" : ""});
        if (d == 0) memos.push_back({today, "*tweede", "TANDARTS"});
    }
    test::writeMemos(path, memos);
    MemoFile file(nativeFileSystem(), path);
    MemoBlocks blocks;
    GetParam().fill(file, today, blocks);
    ASSERT_FALSE(blocks.empty());
    std::string expected;
    for (std::size_t b = 0; b < blocks.size(); ++b)
        for (int part = 0; part < kBlockLines; ++part) expected += cp1252ToUtf8(blocks.line(b, part)) + "\n";

    const Ran r = run(GetParam().args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

void search(MemoFile& f, DaySerial today, MemoBlocks& b, const char* text, bool caseCounts) {
    fillSearchBlocks(f, SearchFilter(searchWords(text, caseCounts), caseCounts), today, b);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CliListsAsWindow,
    ::testing::Values(
        SameAsWindow{{"list"}, [](MemoFile& f, DaySerial t, MemoBlocks& b) { fillBlocks(f, tenWeekWindow(t, 0), t, b); }},
        SameAsWindow{{"list", "--weeks-back", "9"},
                     [](MemoFile& f, DaySerial t, MemoBlocks& b) { fillBlocks(f, tenWeekWindow(t, 9), t, b); }},
        SameAsWindow{{"list", "--from=2025-12-30"},
                     [](MemoFile& f, DaySerial t, MemoBlocks& b) {
                         fillBlocks(f, fromDateWindow(encodeDate(2025, 12, 30)), t, b);
                     }},
        SameAsWindow{{"list", "--year", "2027"},
                     [](MemoFile& f, DaySerial t, MemoBlocks& b) { fillBlocks(f, yearWindow(2027), t, b); }},
        SameAsWindow{{"list", "--all"},
                     [](MemoFile& f, DaySerial t, MemoBlocks& b) { fillBlocks(f, wholeFileWindow(), t, b); }},
        // Capitals count unless --ignore-case, as in the window's search.
        SameAsWindow{{"search", "Tand arts"}, [](MemoFile& f, DaySerial t, MemoBlocks& b) { search(f, t, b, "Tandarts", true); }},
        SameAsWindow{{"search", "--ignore-case", "tand arts"},
                     [](MemoFile& f, DaySerial t, MemoBlocks& b) { search(f, t, b, "tandarts", false); }},
        SameAsWindow{{"search", "--case", "Tand"}, [](MemoFile& f, DaySerial t, MemoBlocks& b) { search(f, t, b, "Tand", true); }},
        SameAsWindow{{"search", "tand,Jan"}, [](MemoFile& f, DaySerial t, MemoBlocks& b) { search(f, t, b, "tand,Jan", true); }},
        SameAsWindow{{"search", "café,b"}, [](MemoFile& f, DaySerial t, MemoBlocks& b) { search(f, t, b, "caf\xE9,b", true); }}));

TEST_F(CliTest, AddStoresTheMemoInDateOrderAsWindows1252) {
    test::writeMemos(path, {{today - 1, "gisteren", ""}, {today + 1, "morgen", ""}});
    EXPECT_EQ(run({"add", "2026-05-02", "Café € 5,-", "-5 graden"}).status, 0);
    // The date also as the list shows it.
    EXPECT_EQ(run({"add", "3-5-2026", "--", "--regel--"}).status, 0);
    EXPECT_EQ(MemoFile(nativeFileSystem(), path).readAll(),
              (std::vector<MemoRecord>{{today - 1, "gisteren", ""},
                                       {today, "Caf\xE9 \x80 5,-", "-5 graden"},
                                       {today + 1, "morgen", ""},
                                       {today + 1, "--regel--", ""}}));
    const Ran count = run({"count"});
    EXPECT_EQ(count.out, "4\n");
}

// Without --today the machine's clock gives today, and its time the stamp.
TEST_F(CliTest, WithoutATodayTheMachinesClockCounts) {
    test::writeMemos(path, {{encodeDate(2026, 12, 7), "vandaag", ""}});
    EXPECT_EQ(run({"list"}, false).out.substr(0, 3), ">> ");
#ifdef JOTANOR_CALENDARS
    EXPECT_NE(run({"export-ics"}, false).out.find("DTSTAMP:20261207T151500Z"), std::string::npos);
#endif
}

TEST_F(CliTest, WhatCannotBeDoneIsRefusedWithItsReasonAndTheFileStaysAsItWas) {
    test::writeMemos(path, {{today, "vandaag", ""}});
    const auto before = test::readBytes(path);
    const std::string long101(101, 'x');
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"add", "2026-05-02", long101}, 2, "regel 1 heeft 101 tekens; een memoregel houdt er hoogstens 100"},
        {{"add", "2026-05-02", "ok", "vinkje ✓"}, 2, "regel 2 bevat \"✓\", een teken dat een memo niet kan bewaren"},
        {{"add", "2026-05-02", "a\tb"}, 2, "regel 1 bevat een stuurteken (zoals een tab of regeleinde)"},
        {{"add", "2026-05-02", "\xFF"}, 2, "regel 1 is geen UTF-8-tekst"},
        {{"add", "2026-02-30", "x"}, 2, "2026-02-30: Invalid argument to date encode"},
        {{"add", "2-5-26", "x"}, 2, "'2-5-26' is geen datum in de vorm JJJJ-MM-DD of D-M-JJJJ"},
        {{"add", "2026-5-2", "x"}, 2, "'2026-5-2' is geen datum in de vorm JJJJ-MM-DD of D-M-JJJJ"},
        {{"add", "2026-06-01-5", "x"}, 2, "'2026-06-01-5' is geen datum in de vorm JJJJ-MM-DD of D-M-JJJJ"},
        {{"add", "31-4-2026", "x"}, 2, "31-4-2026: Invalid argument to date encode"},
        {{"search", "vinkje ✓"}, 2, "de zoektekst bevat \"✓\", een teken dat een memo niet kan bewaren"},
        {{"search", "caf\xE9"}, 2, "de zoektekst is geen UTF-8-tekst"},
        {{"add", "2026-05-02"}, 2, "gebruik: jotanor-cli add JJJJ-MM-DD \"REGEL 1\" [\"REGEL 2\"]"},
        {{"list", "--weeks-back", "10"}, 2, "--weeks-back gaat van 0 tot 9"},
        {{"list", "--weeks-back", "x"}, 2, "'x' is not a valid integer value"},
        {{"list", "--all", "--year", "2026"}, 2, "list toont één lijst: kies --weeks-back, --from, --year of --all"},
        {{"list", "--year", "0"}, 2, "--year 0: een jaar gaat van 1 tot 9999"},
        {{"list", "--year=-5"}, 2, "--year -5: een jaar gaat van 1 tot 9999"},
        {{"list", "--year", "10000"}, 2, "--year 10000: een jaar gaat van 1 tot 9999"},
        {{"search", "--case", "--ignore-case", "x"}, 2, "kies --case of --ignore-case"},
        {{"search", "--to", "2026-01-01", "x"}, 2, "--to hoort niet bij search"},
        {{"count", "--verbose"}, 2, "onbekende optie: --verbose"},
        {{"wis"}, 2, "onbekend commando: wis; zie jotanor-cli --help"},
        {{}, 2, "geen commando; zie jotanor-cli --help"},
    };
    for (const auto& c : cases) {
        const Ran r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, "jotanor-cli: " + c.err + "\n");
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(test::readBytes(path), before);
}

#ifdef JOTANOR_CALENDARS
TEST_F(CliTest, ImportAddsEachEventOnceAtItsPlaceInDateOrder) {
    test::writeMemos(path, {{today - 1, "gisteren", ""}, {today + 1, "Markt", ""}, {today + 9, "later", ""}});
    const auto ics = dir.file("agenda.ics");
    const std::string events =
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elders//NL\r\n"
        "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20260503\r\nSUMMARY:Markt\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20260503\r\nSUMMARY:Bakker\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:3\r\nDTSTART;VALUE=DATE:20260401\r\nSUMMARY:Eerder\r\nEND:VEVENT\r\n"
        "BEGIN:VTODO\r\nUID:4\r\nSUMMARY:Boodschappen\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    test::writeBytes(ics, {events.begin(), events.end()});
    const Ran first = run({"import-ics", ics.string()});
    EXPECT_EQ(first.out, "2 memo's toegevoegd, 1 al aanwezig, 1 overgeslagen\n") << first.err;
    EXPECT_EQ(MemoFile(nativeFileSystem(), path).readAll(),
              (std::vector<MemoRecord>{{encodeDate(2026, 4, 1), "Eerder", ""},
                                       {today - 1, "gisteren", ""},
                                       {today + 1, "Bakker", ""},
                                       {today + 1, "Markt", ""},
                                       {today + 9, "later", ""}}));
    const auto once = test::readBytes(path);
    EXPECT_EQ(run({"import-ics", ics.string()}).out, "0 memo's toegevoegd, 3 al aanwezig, 1 overgeslagen\n");
    EXPECT_EQ(test::readBytes(path), once);
}

TEST_F(CliTest, CalendarCommandsRefuseWhatTheyCannotUse) {
    test::writeMemos(path, {{today, "vandaag", ""}});
    const auto before = test::readBytes(path);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"import-ics"}, 2, "gebruik: jotanor-cli import-ics [--from JJJJ-MM-DD] [--to JJJJ-MM-DD] BESTAND"},
        {{"import-ics", "--from", "2026-06-01", "--to", "2026-05-31", "a.ics"}, 2, "--to ligt voor --from"},
        {{"import-ics", "--user", "anna", "a.ics"}, 2, "--user hoort niet bij import-ics"},
        {{"import-ics", "/niet/er.ics"}, 1, "/niet/er.ics: het bestand kan niet gelezen worden"},
        {{"sync", "ftp://server/agenda/"}, 2, "'ftp://server/agenda/' is geen http- of https-adres"},
        {{"sync", "--max-time", "0", "https://server/agenda/"}, 2, "--max-time 0: een aantal seconden van 1 tot 1000000"},
        // A password never comes from the command line, not in the address either.
        {{"sync", "--password", "geheim", "https://server/agenda/"}, 2, "onbekende optie: --password"},
        {{"sync", "https://anna:geheim@server/agenda/"}, 2,
         "een adres met een gebruikersnaam of wachtwoord erin wordt geweigerd: iedereen op deze computer kan de "
         "opdrachtregel zien. Geef de naam met --user en het wachtwoord met --password-file BESTAND of in JOTANOR_PASSWORD"},
        // The common failures in sentences of our own, without the library's English.
        {{"sync", "http://127.0.0.1:9/agenda/"}, 1,
         "de server http://127.0.0.1:9 is niet bereikbaar: hij weigert de verbinding. Klopt de poort in het adres, en "
         "draait de server?"},
        {{"sync", "http://niet-bestaand.invalid/agenda/"}, 1,
         "de server http://niet-bestaand.invalid is niet bereikbaar: de naam is niet gevonden. Klopt het adres, en is "
         "er een internetverbinding?"},
    };
    for (const auto& c : cases) {
        const Ran r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, "jotanor-cli: " + c.err + "\n");
    }
    EXPECT_EQ(test::readBytes(path), before);
    // The window shows a server's message as it comes: what the server
    // chose is already shown as the list shows text.
    EXPECT_STREQ(sync::DavError("door naar /a\x1B[2J\xC2\x9B").what(), "door naar /a^[[2J\uFFFD");
}
#else
TEST_F(CliTest, CalendarCommandsSayTheyAreNotInThisBuild) {
    for (const char* command : {"export-ics", "import-ics", "sync"}) {
        const Ran r = run({command});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "jotanor-cli: " + std::string(command) + " zit niet in deze uitgave van jotanor-cli (gebouwd zonder agenda's)\n");
    }
}
#endif

TEST_F(CliTest, AFileErrorNamesTheFileWithTheStandardText) {
    for (const char* command : {"list", "count", "export-ics"}) {
        const Ran r = run({command});
#ifndef JOTANOR_CALENDARS
        if (r.status == 2) continue;  // not in this build
#endif
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "jotanor-cli: " + utf8Path() + ": File not found\n");
    }
    // Adding starts a diary, readable by its owner only, and says so.
    const Ran added = run({"add", "2026-05-02", "x"});
    EXPECT_EQ(added.status, 0);
    EXPECT_EQ(added.err, "jotanor-cli: " + utf8Path() + " niet gevonden; nieuw memobestand aangemaakt\n");
    EXPECT_EQ(MemoFile(nativeFileSystem(), path).readAll(), (std::vector<MemoRecord>{{today, "x", ""}}));
#ifndef _WIN32
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
    // A folder that is not there is not made.
    path = dir.file("geen/map.mem");
    const Ran elsewhere = run({"add", "2026-05-02", "x"});
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_EQ(elsewhere.err, "jotanor-cli: " + utf8Path() + ": " + IoError::standardText(test::kMissingFolderCode) + "\n");
}

// Blanks are no part of a word; the words as searched are told.
TEST_F(CliTest, TheSearchTellsTheWordsAsSearched) {
    test::writeMemos(path, {{today, "tandarts om 9", ""}});
    const Ran blank = run({"search", "om 9"});
    EXPECT_EQ(blank.err, "jotanor-cli: Zoekwoord : om9\n");
    EXPECT_EQ(blank.out, "");
    EXPECT_EQ(run({"search", "--ignore-case", "Om, 9"}).err, "jotanor-cli: Zoekwoorden : om  ,  9\n");
}

}  // namespace
}  // namespace jotanor
