/*
 * Checks the way of a report to the printer: choosing a target from a setting, turning the text
 * into UTF-8 lines, asking whether the target is ready, and printing. The pure steps are tested on
 * plain strings, among them the reading of lpstat's answers. Paths and shell commands are then
 * tried for real in a temporary folder. The spooler is played by shell scripts put first on PATH,
 * which record what they receive, so the tests need no printer.
 */
#include "platform/terminal/terminal_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/base/cp866.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using pc::term::PrinterAnswer;
using pc::term::PrinterTarget;

// A null and an empty value both mean the spooler. Otherwise the value is kept unchanged as the
// target, arguments included, and its form decides between path and command.
TEST(TerminalPrinter, TheVariableChoosesTheTarget) {
  EXPECT_EQ(pc::term::ChoosePrinter(nullptr).kind, PrinterTarget::Kind::kSpooler);
  EXPECT_EQ(pc::term::ChoosePrinter("").kind, PrinterTarget::Kind::kSpooler);
  PrinterTarget path = pc::term::ChoosePrinter("/dev/usb/lp0");
  EXPECT_EQ(path.kind, PrinterTarget::Kind::kPath);
  EXPECT_EQ(path.target, "/dev/usb/lp0");
  PrinterTarget command = pc::term::ChoosePrinter("lpr -P office");
  EXPECT_EQ(command.kind, PrinterTarget::Kind::kCommand);
  EXPECT_EQ(command.target, "lpr -P office");
}

// CR LF and a lone CR both end a line as one "\n", while tab and form feed stay. 0x1A and a
// trailing ESC vanish.
TEST(TerminalPrinter, ReportTextBecomesUtf8Lines) {
  std::string report;
  report.append("Отчёт\r\nстрока\t2\r\n\fЛист 2\x1A\rконец\x1B"_cp);
  EXPECT_EQ(pc::term::PrintableText(report), "Отчёт\nстрока\t2\n\fЛист 2\nконец");
  EXPECT_EQ(pc::term::PrintableText(std::string("╔═╗"_cp)), "╔═╗");
  // Printer commands go together with their parameters, which differ in length: ESC @ and ESC E
  // are two bytes, ESC l and ESC Q take one more, so the 0x05 and the P must not be printed. The
  // literal is split before E because E is a hex digit and would join the escape.
  EXPECT_EQ(pc::term::PrintableText(std::string("\x1b@\x1bl\x05\r\nСтраница\x1bQP.\x1b"
                                                "E!"_cp)),
            "\nСтраница.!");
}

// lpstat -d -a -p as CUPS answers in the C locale: its status, output and errors, and what
// they make of the default destination.
struct SpoolerCase {
  // Empty when lpstat could not be started at all, as against a nonzero status from one that ran.
  std::optional<int> status;
  const char* output;
  const char* errors;
  PrinterAnswer answer;
};

TEST(TerminalPrinter, TheSpoolerIsReadyWithADefaultThatAcceptsAndIsEnabled) {
  // office-old comes before office in both lists and is refused in both. Matching names by their
  // beginning would take its state for that of office.
  const char* office =
      "system default destination: office\n"
      "office-old not accepting requests since Mon 01 Jan -\n"
      "\tMoved\n"
      "office accepting requests since Mon 01 Jan\n"
      "printer office-old disabled since Mon 01 Jan -\n"
      "\tMoved\n"
      "printer office is idle.  enabled since Mon 01 Jan\n";
  // An indented line after a refusal is its reason and is joined on with ": "; without one the
  // refusal stands alone. When lpstat fails, its first error line is the answer even if the output
  // says something too, and a repeated line is given once.
  const SpoolerCase cases[] = {
      {0, office, "", {true, ""}},
      {0,
       "system default destination: office\n"
       "office accepting requests since Mon 01 Jan\n"
       "printer office now printing office-7.  enabled since Mon 01 Jan\n",
       "",
       {true, ""}},
      {0,
       "system default destination: office\n"
       "office not accepting requests since Mon 01 Jan -\n"
       "\tClosed for the night\n"
       "printer office is idle.  enabled since Mon 01 Jan\n",
       "",
       {false, "office not accepting requests: Closed for the night"}},
      // Paused: it would take the job and hold it without a word.
      {0,
       "system default destination: office\n"
       "office accepting requests since Mon 01 Jan\n"
       "printer office disabled since Mon 01 Jan -\n"
       "\tPaused\n",
       "",
       {false, "printer office disabled: Paused"}},
      {0,
       "system default destination: office\n"
       "office not accepting requests since Mon 01 Jan -\n",
       "",
       {false, "office not accepting requests"}},
      {0,
       "system default destination: office\noffice-old accepting requests since x\n",
       "",
       {false, "office: no such destination"}},
      {0, "no system default destination\n", "", {false, "no system default destination"}},
      {1,
       "no system default destination\n",
       "lpstat: Scheduler is not running.\nlpstat: Scheduler is not running.\n",
       {false, "lpstat: Scheduler is not running."}},
      {1, "", "lpstat: No destinations added.\n", {false, "lpstat: No destinations added."}},
      {std::nullopt, "", "", {false, "lpstat: cannot be run"}},
  };
  for (const SpoolerCase& c : cases) {
    EXPECT_EQ(pc::term::SpoolerState(c.status, c.output, c.errors), c.answer)
        << c.output << c.errors;
  }
}

// A command's name ends at a blank or at a redirection, so "cat>/tmp/x" gives "cat". A name with a
// slash is tested as it stands, which is why a null PATH will do, and it must be executable:
// /etc/passwd exists but does not count.
TEST(TerminalPrinter, CommandsAreLookedUpOnThePath) {
  EXPECT_EQ(pc::term::FirstWord("  lpr -P office"), "lpr");
  EXPECT_EQ(pc::term::FirstWord("cat>/tmp/x"), "cat");
  EXPECT_EQ(pc::term::FirstWord(""), "");
  EXPECT_TRUE(pc::term::FoundOnPath("sh", "/nowhere:/bin:/usr/bin"));
  EXPECT_FALSE(pc::term::FoundOnPath("sh", "/nowhere"));
  EXPECT_TRUE(pc::term::FoundOnPath("/bin/sh", nullptr));
  EXPECT_FALSE(pc::term::FoundOnPath("/etc/passwd", nullptr));
  EXPECT_FALSE(pc::term::FoundOnPath("no-such-printer-command", "/bin:/usr/bin"));
  // Readiness goes by the first word alone; the refusal below names "no-such-cmd" without its
  // argument.
  EXPECT_EQ(pc::term::PrinterReady({PrinterTarget::Kind::kCommand, "cat > /dev/null"}),
            (PrinterAnswer{true, ""}));
  EXPECT_EQ(pc::term::PrinterReady({PrinterTarget::Kind::kCommand, "no-such-cmd -x"}),
            (PrinterAnswer{false, "no-such-cmd: not found"}));
}

TEST(TerminalPrinter, PathsAreAppendedTo) {
  testsupport::TempFolder dir;
  PrinterTarget target{PrinterTarget::Kind::kPath, dir.Prefix() + "prn"};
  // Nothing has been printed to prn yet, so being ready cannot depend on the file being there.
  EXPECT_TRUE(pc::term::PrinterReady(target).ok);
  EXPECT_TRUE(pc::term::Print(target, std::string("Лист 1\r\n"_cp), "t").ok);
  EXPECT_TRUE(pc::term::Print(target, std::string("Лист 2\r\n"_cp), "t").ok);
  // Both sheets are present: the second Print added to the file instead of replacing it.
  EXPECT_EQ(testsupport::ReadFile(target.target), "Лист 1\nЛист 2\n");
  PrinterTarget missing{PrinterTarget::Kind::kPath, dir.Prefix() + "no/such/dir/prn"};
  // The check names the folder that is missing, while Print below names the whole path it failed
  // to open.
  EXPECT_EQ(pc::term::PrinterReady(missing),
            (PrinterAnswer{false, dir.Prefix() + "no/such/dir: No such file or directory"}));
  EXPECT_EQ(pc::term::Print(missing, "x", "t"),
            (PrinterAnswer{false, missing.target + ": No such file or directory"}));
}

// The text arrives on standard input and the title in PSY_JOB_TITLE. A nonzero status is a failure
// explained by standard error. The last command closes its input and still exits with 0, so the
// status alone does not decide; its megabyte of text is more than a pipe normally buffers, which
// makes the write meet the closed end.
TEST(TerminalPrinter, CommandsGetTheTextAndTheirStatusCounts) {
  testsupport::TempFolder dir;
  std::string file = dir.Prefix() + "out";
  // The title comes as a variable: a name with quotes and a command in it stays a title.
  const std::string title = "zor: Тест ЛИРИ: O'Brien $(touch " + dir.Prefix() + "owned)";
  EXPECT_TRUE(
      pc::term::Print({PrinterTarget::Kind::kCommand,
                       "cat > '" + file + "'; printf %s \"$PSY_JOB_TITLE\" > '" + file + ".title'"},
                      std::string("Итог\r\n"_cp), title)
          .ok);
  EXPECT_EQ(testsupport::ReadFile(file), "Итог\n");
  EXPECT_EQ(testsupport::ReadFile(file + ".title"), title);
  // The file would exist if a shell had expanded the $(touch ...) inside the title.
  EXPECT_FALSE(std::ifstream(dir.Prefix() + "owned").good());
  // What a failing command says is its reason, and it never reaches the terminal.
  EXPECT_EQ(pc::term::Print({PrinterTarget::Kind::kCommand,
                             "cat >/dev/null; echo 'lpr: The printer or class does not exist.' "
                             ">&2; exit 3"},
                            "x", "t"),
            (PrinterAnswer{false, "lpr: The printer or class does not exist."}));
  // A command that reads nothing while a long report is written is a failure, not a crash.
  EXPECT_FALSE(pc::term::Print({PrinterTarget::Kind::kCommand, "exec 0<&-; exit 0"},
                               std::string(1 << 20, 'x'), "t")
                   .ok);
}

// The spooler's own commands, played by scripts on PATH: lpstat answers as CUPS does in the C
// locale, lp keeps what it is given and its arguments, or refuses as CUPS does.
struct FakeSpooler {
  testsupport::TempFolder dir;
  // A copy, because the string getenv points to may change once setenv is called.
  std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  // `lpstat` becomes the format of a printf inside single quotes in the script. Line ends and tabs
  // are therefore passed as \\n and \\t for printf to expand, and the text must hold no single
  // quote or percent sign.
  explicit FakeSpooler(const std::string& lpstat, bool lpRefuses = false) {
    // The script insists on the C locale and on exactly these arguments. Any other call ends with
    // status 9 or 8 and no output, so it cannot pass for a ready printer.
    Script("lpstat",
           "[ \"$LC_ALL\" = C ] || exit 9\n"
           "[ \"$*\" = '-d -a -p' ] || exit 8\n"
           "printf '" +
               lpstat + "'\n");
    Script("lp", lpRefuses
                     ? "echo 'lp: Destination \"office\" is not accepting jobs.' >&2; exit 1\n"
                     : "cat > '" + dir.Prefix() + "job'; printf '%s\\n' \"$@\" > '" + dir.Prefix() +
                           "args'; echo 'request id is office-1 (0 file(s))'\n");
    // The fakes stand in front to win the lookup; the old PATH stays behind them because the lp
    // script itself needs cat.
    setenv("PATH", (dir.path.string() + ":" + oldPath).c_str(), 1);
  }
  // Runs before the members are destroyed, so PATH no longer names the folder when `dir` goes.
  ~FakeSpooler() { setenv("PATH", oldPath.c_str(), 1); }
  void Script(const std::string& name, const std::string& body) {
    std::string file = dir.Prefix() + "" + name;
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before it is made executable and run.
    std::ofstream(file) << "#!/bin/sh\n" << body;
    chmod(file.c_str(), 0755);
  }
  std::string Job() const { return testsupport::ReadFile(dir.Prefix() + "job"); }
  // One argument per line, so the text shows where each begins and ends.
  std::string Args() const { return testsupport::ReadFile(dir.Prefix() + "args"); }
};

TEST(TerminalPrinter, TheSpoolerGetsUtf8TitledAndItsRefusalIsKept) {
  // Chosen before any fake exists and used with each of them, so the commands must be looked up at
  // the time of the call.
  const PrinterTarget spooler = pc::term::ChoosePrinter(nullptr);
  const std::string ready =
      "system default destination: office\\n"
      "office accepting requests since Mon\\n"
      "printer office is idle.  enabled since Mon\\n";
  {
    // Each fake lives in its own block, so PATH is restored before the next one saves it.
    FakeSpooler cups(ready);
    EXPECT_TRUE(pc::term::PrinterReady(spooler).ok);
    // The title is one argument, whatever the name holds.
    EXPECT_EQ(pc::term::Print(spooler, std::string("Отчёт №1\r\n\x1A"_cp), "vt3: -d x; rm *"),
              (PrinterAnswer{true, ""}));
    EXPECT_EQ(cups.Job(), "Отчёт №1\n");
    EXPECT_EQ(cups.Args(), "-t\nvt3: -d x; rm *\n");
  }
  {
    // lpstat reports a ready printer but lp refuses the job: Print must pass on what lp said.
    FakeSpooler cups(ready, true);
    EXPECT_EQ(pc::term::Print(spooler, "x", "t"),
              (PrinterAnswer{false, "lp: Destination \"office\" is not accepting jobs."}));
  }
  {
    FakeSpooler cups(
        "system default destination: office\\n"
        "office not accepting requests since Mon -\\n"
        "\\tRejecting Jobs\\n");
    EXPECT_EQ(pc::term::PrinterReady(spooler),
              (PrinterAnswer{false, "office not accepting requests: Rejecting Jobs"}));
  }
}

}  // namespace
