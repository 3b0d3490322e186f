#include "platform/terminal_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/cp866.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

using pc::term::PrinterTarget;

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

TEST(TerminalPrinter, ReportTextBecomesUtf8Lines) {
  std::string report;
  report.append("Отчёт\r\nстрока\t2\r\n\fЛист 2\x1A\rконец\x1B"_cp);
  EXPECT_EQ(pc::term::PrintableText(report), "Отчёт\nстрока\t2\n\fЛист 2\nконец");
  EXPECT_EQ(pc::term::PrintableText(std::string("╔═╗"_cp)), "╔═╗");
  EXPECT_EQ(pc::term::PrintableText(std::string("\x1b@\x1bl\x05\r\nСтраница\x1bQP.\x1b"
                                                "E!"_cp)),
            "\nСтраница.!");
}

TEST(TerminalPrinter, SpoolerNeedsADefaultThatAccepts) {
  const std::string byDefault = "system default destination: office\n";
  const std::string accepting =
      "office-old not accepting requests since Mon 01 Jan\n"
      "office accepting requests since Mon 01 Jan\n";
  EXPECT_TRUE(pc::term::SpoolerAccepts(byDefault, accepting));
  EXPECT_FALSE(pc::term::SpoolerAccepts("no system default destination\n", accepting));
  EXPECT_FALSE(pc::term::SpoolerAccepts(byDefault, "office not accepting requests since x\n"));
  EXPECT_FALSE(pc::term::SpoolerAccepts(byDefault, "office-old accepting requests since x\n"));
  EXPECT_FALSE(pc::term::SpoolerAccepts(byDefault, ""));
}

TEST(TerminalPrinter, CommandsAreLookedUpOnThePath) {
  EXPECT_EQ(pc::term::FirstWord("  lpr -P office"), "lpr");
  EXPECT_EQ(pc::term::FirstWord("cat>/tmp/x"), "cat");
  EXPECT_EQ(pc::term::FirstWord(""), "");
  EXPECT_TRUE(pc::term::FoundOnPath("sh", "/nowhere:/bin:/usr/bin"));
  EXPECT_FALSE(pc::term::FoundOnPath("sh", "/nowhere"));
  EXPECT_TRUE(pc::term::FoundOnPath("/bin/sh", nullptr));
  EXPECT_FALSE(pc::term::FoundOnPath("/etc/passwd", nullptr));
  EXPECT_FALSE(pc::term::FoundOnPath("no-such-printer-command", "/bin:/usr/bin"));
  EXPECT_TRUE(pc::term::PrinterReady({PrinterTarget::Kind::kCommand, "cat > /dev/null"}));
  EXPECT_FALSE(pc::term::PrinterReady({PrinterTarget::Kind::kCommand, "no-such-cmd -x"}));
}

TEST(TerminalPrinter, PathsAreAppendedTo) {
  testsupport::TempFolder dir;
  PrinterTarget target{PrinterTarget::Kind::kPath, dir.Prefix() + "prn"};
  EXPECT_TRUE(pc::term::PrinterReady(target));
  EXPECT_TRUE(pc::term::Print(target, std::string("Лист 1\r\n"_cp)));
  EXPECT_TRUE(pc::term::Print(target, std::string("Лист 2\r\n"_cp)));
  EXPECT_EQ(testsupport::ReadFile(target.target), "Лист 1\nЛист 2\n");
  PrinterTarget missing{PrinterTarget::Kind::kPath, dir.Prefix() + "no/such/dir/prn"};
  EXPECT_FALSE(pc::term::PrinterReady(missing));
  EXPECT_FALSE(pc::term::Print(missing, "x"));
}

TEST(TerminalPrinter, CommandsGetTheTextAndTheirStatusCounts) {
  testsupport::TempFolder dir;
  std::string file = dir.Prefix() + "out";
  EXPECT_TRUE(pc::term::Print({PrinterTarget::Kind::kCommand, "cat > '" + file + "'"},
                              std::string("Итог\r\n"_cp)));
  EXPECT_EQ(testsupport::ReadFile(file), "Итог\n");
  EXPECT_FALSE(pc::term::Print({PrinterTarget::Kind::kCommand, "cat >/dev/null; exit 3"}, "x"));
  // A command that reads nothing while a long report is written is a failure, not a crash.
  EXPECT_FALSE(pc::term::Print({PrinterTarget::Kind::kCommand, "exec 0<&-; exit 0"},
                               std::string(1 << 20, 'x')));
}

// The spooler's own commands, played by scripts on PATH: lpstat answers as CUPS does in the C
// locale, lp keeps what it is given.
struct FakeSpooler {
  testsupport::TempFolder dir;
  std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  explicit FakeSpooler(const std::string& lpstatDefault, const std::string& lpstatAccepting) {
    Script("lpstat",
           "[ \"$LC_ALL\" = C ] || exit 9\n"
           "case \"$1\" in -d) printf '" +
               lpstatDefault + "' ;; -a) printf '" + lpstatAccepting + "' ;; esac\n");
    Script("lp", "cat > '" + dir.Prefix() + "job'\n");
    setenv("PATH", (dir.path.string() + ":" + oldPath).c_str(), 1);
  }
  ~FakeSpooler() { setenv("PATH", oldPath.c_str(), 1); }
  void Script(const std::string& name, const std::string& body) {
    std::string file = dir.Prefix() + name;
    std::ofstream(file) << "#!/bin/sh\n" << body;
    chmod(file.c_str(), 0755);
  }
  std::string Job() const { return testsupport::ReadFile(dir.Prefix() + "job"); }
};

TEST(TerminalPrinter, TheSpoolerIsReadyWithADefaultThatAcceptsAndGetsUtf8) {
  const PrinterTarget spooler = pc::term::ChoosePrinter(nullptr);
  {
    FakeSpooler cups("system default destination: office\\n",
                     "office accepting requests since Mon\\n");
    EXPECT_TRUE(pc::term::PrinterReady(spooler));
    EXPECT_TRUE(pc::term::Print(spooler, std::string("Отчёт №1\r\n\x1A"_cp)));
    EXPECT_EQ(cups.Job(), "Отчёт №1\n");
  }
  {
    FakeSpooler cups("system default destination: office\\n",
                     "office not accepting requests since Mon -\\n");
    EXPECT_FALSE(pc::term::PrinterReady(spooler));
  }
  {
    FakeSpooler cups("no system default destination\\n", "");
    EXPECT_FALSE(pc::term::PrinterReady(spooler));
  }
}

}  // namespace
