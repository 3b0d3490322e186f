// The bytes the terminal backend sends for each of the main interactions of the three
// programs, against the floor of the same change: the glyph bytes of the cells that changed,
// plus one cursor position and one colour change for each run of changed cells in a row.
// The floor is that of writing cells; a terminal that scrolls can go below it.
// The programs run on the headless machine with scripted keys; every screen they show goes
// through the terminal backend's painter (for TERM=xterm-256color) into a pipe, once as it
// paints with the terminal's scrolling and once as it paints without (rewriting every cell).
// An animated answer (the glide of a chosen card) is counted to its last frame.
//   bench_screen_bytes
// It prints a line per interaction: bytes, floor, bytes / floor (goal: at most 1.10), and the
// bytes of the rewriting painter. A script that no longer reaches the screen it measures ends
// the benchmark with status 1; it takes well under a second, and the tests run it as it is.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_records.h"
#include "kmt/self_test.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/console.h"
#include "platform/terminal/terminal_screen.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/flow/run_state.h"
#include "vt3/windows/line_editor.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"
#include "zor/admin/card_selection.h"
#include "zor/admin/instruction_screen.h"
#include "zor/admin/questionnaire.h"
#include "zor/settings/settings.h"
#include "zor/shell/main_menu.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/screen.h"

namespace {

namespace fs = std::filesystem;
namespace key = pc::key;
using pc::term::Style;

int Digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

std::size_t GlyphBytes(std::uint8_t code) {
  std::string glyph;
  pc::term::AppendGlyph(glyph, code);
  return glyph.size();
}

// The least a terminal can be sent for a change: the glyphs of the cells that changed; for
// each run of changed cells in a row, one cursor position, in the cheapest form (placed, moved
// forward, or the cells between sent again); a colour change wherever the next cell sent is in
// other colours than the last; and where the cursor shows, one cursor position to put it back
// after cells were written or when it moved.
struct Floor {
  int colours = 256;
  Style style;
  bool known = false;

  static std::size_t Place(int row, int col) {
    return 4 + static_cast<std::size_t>(Digits(row + 1)) +
           (col != 0 ? 1 + static_cast<std::size_t>(Digits(col + 1)) : 0);
  }

  std::size_t Of(const pc::Screen& before, const pc::Screen& after) {
    std::size_t bytes = 0;
    bool written = false;
    for (int r = 0; r < pc::kRows; ++r) {
      int lastChanged = -1;
      for (int c = 0; c < pc::kCols; ++c) {
        const pc::Cell& cell = after.cells[r][c];
        if (cell == before.cells[r][c]) {
          continue;
        }
        if (lastChanged != c - 1) {
          const std::size_t place = Place(r, c);
          std::size_t reach = place;
          if (lastChanged >= 0) {
            const int gap = c - lastChanged - 1;
            std::size_t resend = 0;
            for (int g = lastChanged + 1; g < c; ++g) {
              resend += GlyphBytes(after.cells[r][g].ch);
            }
            reach =
                std::min({place, 3 + static_cast<std::size_t>(gap > 1 ? Digits(gap) : 0), resend});
          }
          bytes += reach;
        }
        lastChanged = c;
        const Style to = pc::term::StyleOf(cell.attr, colours);
        std::string sgr;
        if (known) {
          pc::term::AppendSgrChange(sgr, style, to);
        } else {
          pc::term::AppendSgr(sgr, to);
        }
        bytes += sgr.size() + GlyphBytes(cell.ch);
        style = to;
        known = true;
        written = true;
      }
    }
    const bool moved = after.cursorRow != before.cursorRow || after.cursorCol != before.cursorCol;
    if (after.cursorShape != pc::CursorShape::kHidden && (written || moved)) {
      bytes += Place(after.cursorRow, after.cursorCol);
    }
    return bytes;
  }
};

// An interaction measured: the key at `atMs` and everything shown until the next event.
struct Mark {
  std::string label;
  std::uint64_t atMs = 0;
  std::uint64_t untilMs = 0;
  std::string expect;  // text the screen shows once the key has been answered
  std::size_t bytes = 0, rewritten = 0, floor = 0;
  int presents = 0;
  bool seen = false;
  // An animated answer must have ended this long before the next event, so that every frame
  // of it is counted.
  std::uint64_t quietMs = 0;
  std::uint64_t lastPresentMs = 0;
};

// Paints every screen shown, into the pipe, and adds the figures to the mark of its time.
struct Recorder {
  pc::term::Caps caps;
  int pipe = -1;
  pc::term::Painter scrolling;
  pc::term::Painter rewriting;
  Floor floor;
  pc::Screen shown;
  bool any = false;
  std::vector<Mark>* marks = nullptr;
  std::size_t total = 0;

  void Start(std::vector<Mark>& session) {
    marks = &session;
    scrolling.caps = caps;
    rewriting.caps = caps;
    rewriting.caps.scrollRegion = false;
    scrolling.Invalidate();
    rewriting.Invalidate();
    floor = Floor{caps.colours, {}, false};
    any = false;
  }

  void Present(const pc::Screen& screen) {
    std::string out;
    scrolling.Paint(screen, out);
    std::string plain;
    rewriting.Paint(screen, plain);
    const std::size_t least = any ? floor.Of(shown, screen) : 0;
    shown = screen;
    any = true;
    for (std::string_view left = out; !left.empty();) {
      const ssize_t n = write(pipe, left.data(), left.size());
      if (n <= 0) {
        std::perror("bench_screen_bytes: pipe");
        std::exit(1);
      }
      left.remove_prefix(static_cast<std::size_t>(n));
    }
    total += out.size();
    const std::uint64_t now = headless::NowMs();
    for (Mark& m : *marks) {
      if (now >= m.atMs && now < m.untilMs) {
        m.bytes += out.size();
        m.rewritten += plain.size();
        m.floor += least;
        ++m.presents;
        m.lastPresentMs = now;
        m.seen = m.seen || headless::ScreenText().find(m.expect) != std::string::npos;
      }
    }
  }
};

Recorder g_recorder;

// The keys of one program run, some of them measured.
struct Session {
  headless::Script script;
  std::vector<Mark> marks;

  Session& Key(pc::KeyCode k) {
    script.Key(k);
    return *this;
  }
  Session& Keys(std::initializer_list<pc::KeyCode> ks) {
    script.Keys(ks);
    return *this;
  }
  Session& After(std::uint64_t ms) {
    script.After(ms);
    return *this;
  }
  Session& Measure(std::string label, pc::KeyCode k, std::string expect) {
    script.Key(k);
    marks.push_back({std::move(label), script.events().back().atMs, 0, std::move(expect)});
    return *this;
  }
  // A key whose answer is animated: measured until the animation ends, which it must within
  // `boundMs`, followed by a second of quiet before the next event.
  Session& MeasureAnimated(std::string label, pc::KeyCode k, std::string expect,
                           std::uint64_t boundMs) {
    constexpr std::uint64_t kQuietMs = 1000;
    Measure(std::move(label), k, std::move(expect));
    marks.back().quietMs = kQuietMs;
    script.After(boundMs + kQuietMs);
    return *this;
  }
  // Runs `program` with the keys; the figures go into the marks.
  void Run(const std::function<void()>& program) {
    for (Mark& m : marks) {
      m.untilMs = ~std::uint64_t{0};
      for (const headless::Event& e : script.events()) {
        if (e.atMs > m.atMs) {
          m.untilMs = e.atMs;
          break;
        }
      }
    }
    g_recorder.Start(marks);
    headless::Options options;
    options.presented = [](const pc::Screen& screen) { g_recorder.Present(screen); };
    headless::Install(script, options);
    try {
      headless::Run(program);
    } catch (const headless::ScriptError& e) {
      std::fprintf(stderr, "bench_screen_bytes: the script lost its way: %s\n", e.what());
      std::exit(1);
    }
    for (const Mark& m : marks) {
      if (m.presents == 0 || !m.seen) {
        std::fprintf(stderr, "bench_screen_bytes: \"%s\" did not show \"%s\"\n%s", m.label.c_str(),
                     m.expect.c_str(), headless::ScreenText().c_str());
        std::exit(1);
      }
      if (m.quietMs != 0 && m.lastPresentMs + m.quietMs > m.untilMs) {
        std::fprintf(stderr, "bench_screen_bytes: \"%s\" was still drawing at the next key\n",
                     m.label.c_str());
        std::exit(1);
      }
    }
  }
};

// zor's screens as the program has them after its start: its colours, the cursor hidden.
void StartZor() {
  zor::SetDefaultSettings();
  zor::ApplyColourScheme(static_cast<char>(zor::settings.colourMode));
  pc::SetCursorShape(pc::CursorShape::kHidden);
}

// Forty Yampolsky blanks with names and dates that differ in most of their cells.
void FillYampolskyDatabase() {
  headless::Install(headless::Script());
  zor::DbfTable table;
  if (zor::DbfOpen("tyatest.dbf", zor::BlankDatabaseOf(zor::TestKind::kYampolsky).layout,
                   zor::DbfAccess::kReadWrite, table) != zor::DbfOpenResult::kOk) {
    std::fprintf(stderr, "bench_screen_bytes: no tyatest.dbf in the working folder\n");
    std::exit(1);
  }
  const char* family[] = {"Петрова", "Иванов",   "Сидоренко", "Кузнецова",
                          "Смирнов", "Лебедева", "Морозов"};
  const char* given[] = {"Анна", "Олег", "Мария", "Сергей", "Ирина"};
  const char* father[] = {"Ивановна", "Петрович", "Сергеевна"};
  char record[zor::yampolsky_record::kSize];
  for (int i = 0; i < 40; ++i) {
    zor::YampolskyBlank blank;
    const std::string name =
        pc::ToCp866(std::string(family[i % 7]) + " " + given[i % 5] + " " + father[i % 3]);
    std::snprintf(blank.fullName, sizeof blank.fullName, "%s", name.c_str());
    std::snprintf(blank.birthDate, sizeof blank.birthDate, "%02d.%02d.%02d", 1 + i % 28, 1 + i % 12,
                  50 + i);
    std::snprintf(blank.fillDate, sizeof blank.fillDate, "%02d.%02d.26", 10 + i % 19, 1 + i % 9);
    blank.sex = i % 2 == 0 ? 'm' : 'w';
    std::memset(blank.answers, '+', zor::kYampolskyQuestions);
    zor::BlankToRecord(blank, record);
    zor::DbfAppendRecord(table, record);
  }
  zor::DbfClose(table);
}

// The text followed by blanks up to `width` characters.
std::string Padded(const std::string& utf8, std::size_t width) {
  const auto chars = static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  return utf8 + std::string(width > chars ? width - chars : 0, ' ');
}

void Print(const std::vector<Mark>& marks, double& worst) {
  for (const Mark& m : marks) {
    const double ratio = static_cast<double>(m.bytes) / static_cast<double>(m.floor);
    worst = std::max(worst, ratio);
    std::printf("%s %6zu %6zu %7.2f %9zu\n", Padded(m.label, 52).c_str(), m.bytes, m.floor, ratio,
                m.rewritten);
  }
}

// zor: the main menu, the database menu, its pull-down and the list of blanks.
void MeasureZorMenus(double& worst) {
  Session menus;
  menus.Measure("zor main menu: Down", key::kDown, "──>Заполнение бланка и получение результата")
      .Key(key::kUp)
      .Key(key::kEnter)
      .Measure("zor database menu: Right", key::kRight, "──>Получение результатов.")
      .Key(key::kLeft)
      .Key(key::kEnter)
      .Measure("zor database pull-down: Down", key::kDown,
               "─────>Просмотр и коррекция бланка ответов.")
      .Key(key::kEsc)
      .Keys({key::kRight, key::kEnter, key::kEnter})
      .Measure("blank list: Down (the bar)", key::kDown, "Анализ бланков");
  for (int i = 0; i < 10; ++i) {
    menus.Key(key::kDown);
  }
  menus.Measure("blank list: Down past the bottom row", key::kDown, "Анализ бланков")
      .Measure("blank list: PgDn", key::kPgDn, "Анализ бланков")
      .Key(key::kPgUp)
      .Measure("blank list: Up past the top row", key::kUp, "Анализ бланков")
      .Keys({key::kEsc, key::kEsc, key::kEsc})
      .Key(key::Ascii('+'))
      .Key(key::kEsc)
      .Key(key::Ascii('+'));
  menus.Run([] { zor::ZorMain(); });
  Print(menus.marks, worst);
}

// zor: the instruction in the text viewer, once it has been typed out.
void MeasureTextViewer(double& worst) {
  Session viewer;
  viewer.After(120000)
      .Measure("text viewer: Down one line", key::kDown, "Прочтите и запомните !")
      .Measure("text viewer: PgDn", key::kPgDn, "Прочтите и запомните !")
      .Measure("text viewer: Up one line", key::kUp, "Прочтите и запомните !")
      .Key(key::kEsc);
  viewer.Run([] {
    StartZor();
    zor::ShowInstruction(zor::TestKind::kYampolsky);
  });
  Print(viewer.marks, worst);
}

// zor: an answer in each grid.
void MeasureGrids(double& worst) {
  for (const zor::TestKind test : {zor::TestKind::kYampolsky, zor::TestKind::kLeary}) {
    Session grid;
    grid.Keys({key::Ascii('y'), key::Ascii('n')})
        .Measure(test == zor::TestKind::kYampolsky ? "Yampolsky grid: an answer"
                                                   : "Leary grid: an answer",
                 key::Ascii('y'), "клавиша ДА")
        .Measure("  the next answer", key::Ascii('n'), "клавиша НЕТ")
        .Measure("  Down in the grid", key::kDown, "клавиша НЕТ")
        .Keys({key::kEsc, key::Ascii('+')});
    grid.Run([test] {
      StartZor();
      char answers[zor::kYampolskyQuestions + 1] = {};
      zor::AnswerQuestions(test, true, answers);
    });
    Print(grid.marks, worst);
  }
}

// zor: the Lüscher cards.
void MeasureCards(double& worst) {
  Session cards;
  // The chosen card glides to its place in frames of 20 ms: well under two seconds.
  cards.Measure("Lüscher cards: Right", key::kRight, "Ваш выбор")
      .MeasureAnimated("Lüscher cards: a card chosen, to the glide's end", key::kEnter, "Ваш выбор",
                       2000)
      .Keys({key::kLeft, key::kLeft})  // the cursor wraps to the last card
      .MeasureAnimated("  the last card chosen, to the glide's end", key::kEnter, "Ваш выбор", 2000)
      .Keys({key::kEsc, key::kEsc, key::kEsc, key::Ascii('+')});
  cards.Run([] {
    StartZor();
    char order[zor::kLuscherCards] = {};
    zor::ChooseCards(true, order);
  });
  Print(cards.marks, worst);
}

// vt3: the form, the instruction and the questions.
void MeasureVt3(const fs::path& folder, double& worst) {
  Session vt3run;
  vt3run.script.Text("bdfyjd").Key(key::kEnter);  // ИВАНОВ
  vt3run.script.Text("gtnh").Key(key::kEnter);    // ПЕТР
  vt3run.script.Key(key::kEnter);
  vt3run.script.Text("v").Key(key::kEnter);      // М
  vt3run.script.Text("pfdjl").Key(key::kEnter);  // ЗАВОД
  vt3run.script.Text("1975").Key(key::kEnter);
  vt3run.Key(key::kEnter)
      .Measure("vt3 question: Down to \"Нет\"", key::kDown, "Вопрос  1")
      .Measure("vt3 question: answered, the next one", key::kEnter, "Вопрос  2");
  for (int i = 2; i <= 57; ++i) {
    vt3run.Key(key::kEnter);
  }
  vt3run.Run([&folder] {
    while (vt3::OpenWindowCount() > 0) {
      vt3::CloseWindow();
    }
    vt3::SetTranslateKeys(false);
    vt3::PointerReset();
    pc::con::SetWindow(1, 1, pc::kCols, pc::kRows);
    pc::con::SetAttr(0x1F);
    vt3::TestRun run;
    vt3::RunTest(folder.string() + "/", run);
  });
  Print(vt3run.marks, worst);
}

// kmt: an answer refused, the box written again and the window scrolled; an answer taken.
void MeasureKmt(double& worst) {
  Session kmt;
  kmt.Key(key::kEnter)
      .Key(key::Ascii('x'))
      .Measure("kmt: an answer refused, the box written again", key::kEnter, "повторите ввод")
      .Key(key::Ascii('y'))
      .Measure("kmt: an answer taken, the next question", key::kEnter, "Откладываете");
  for (int i = 2; i <= 16; ++i) {
    kmt.Key(key::Ascii('y')).Key(key::kEnter);
  }
  kmt.Key(key::kEnter);
  kmt.Run([] {
    pc::con::SetWindow(1, 1, pc::kCols, pc::kRows);
    kmt::KmtMain();
  });
  Print(kmt.marks, worst);
}

}  // namespace

int main() {
  const fs::path stage = PSY_WORKDIR_STAGE;
  const fs::path folder = fs::temp_directory_path() / ("screen.bytes." + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy(stage, folder, fs::copy_options::recursive);
  fs::remove(folder / "zorit.tit");
  fs::current_path(folder);
  FillYampolskyDatabase();

  setenv("TERM", "xterm-256color", 1);
  int ends[2];
  if (pipe(ends) != 0) {
    std::perror("bench_screen_bytes");
    return 1;
  }
  std::size_t drained = 0;
  std::thread reader([&drained, in = ends[0]] {
    char buf[65536];
    for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) {
      drained += static_cast<std::size_t>(n);
    }
  });
  g_recorder.caps = pc::term::LoadCaps(ends[1]);
  g_recorder.pipe = ends[1];
  if (!g_recorder.caps.scrollRegion) {
    std::fprintf(stderr,
                 "bench_screen_bytes: no xterm-256color description with a scroll region\n");
    return 1;
  }

  std::printf("%-52s %6s %6s %7s %9s\n", "interaction (TERM=xterm-256color)", "bytes", "floor",
              "ratio", "rewriting");
  double worst = 0;

  MeasureZorMenus(worst);
  MeasureTextViewer(worst);
  MeasureGrids(worst);
  MeasureCards(worst);
  MeasureVt3(folder, worst);
  MeasureKmt(worst);

  close(ends[1]);
  reader.join();
  std::printf("worst bytes / floor: %.2f (goal: at most 1.10)\n", worst);
  if (drained != g_recorder.total) {
    std::fprintf(stderr, "bench_screen_bytes: the pipe took %zu bytes of %zu\n", drained,
                 g_recorder.total);
    return 1;
  }
  fs::current_path(stage);
  fs::remove_all(folder);
  return 0;
}
