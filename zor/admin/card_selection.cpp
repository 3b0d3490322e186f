#include "zor/admin/card_selection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/cp866.h"
#include "platform/machine/platform.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

struct Card {
  std::string_view name;
  std::uint8_t attr;  // the face's colour is its foreground, whatever the colour scheme
};

// By colour number.
constexpr std::array<Card, kLuscherCards> kCards = {{
    {"Серый   "_cp, 0x37},
    {"Синий   "_cp, 0x39},
    {"Зеленый "_cp, 0x3A},
    {"Красный "_cp, 0x3C},
    {"Желтый  "_cp, 0x3E},
    {"Фиолет. "_cp, 0x3D},
    {"Коричн. "_cp, 0x36},
    {"Черный  "_cp, 0x30},
}};

constexpr int kCardCount = static_cast<int>(kLuscherCards);
constexpr int kTaken = 9;  // a remaining slot whose card is chosen; sorts behind every colour

constexpr int kUpperBase = 3;  // row bases of the two rows of cards
constexpr int kLowerBase = 14;
constexpr int kUpperNameRow = 12;
constexpr int kLowerNameRow = 22;
constexpr int kNameWidth = 8;
constexpr int kGlideStepMs = 20;
constexpr int kSideStep = 5;

constexpr std::string_view kFace = "█████████"_cp;
constexpr std::string_view kOutlinedFace = "┌─┐│┘─└│ "_cp;
constexpr std::string_view kShadow = "▒▒▒▒▒▒▒▒"_cp;
constexpr std::string_view kCursorFrame = "┌─┐║╝═└│"_cp;
constexpr std::string_view kNoCursorFrame = "        ";

constexpr int ColumnBase(int slot) {
  return 9 * slot + 3;
}

struct Selection {
  std::array<int, kLuscherCards> remaining{};
  std::array<int, kLuscherCards> chosen{};
  int count = 0;  // cards chosen
  int cursor = 0;
  std::uint64_t shownAt = 0;  // when the screen or the last change showed
  core::AnswerTimes* times = nullptr;
  int last() const { return kCardCount - 1 - count; }  // the cursor's last remaining card
};

void DrawFixedParts(bool isNew) {
  DrawDoubleFrame(0, 0, 23, 79, scheme.screen);
  for (int row : {2, 13}) {
    PutCell(row, 0, scheme.screen, "╠"_cp[0]);
    for (int col = 1; col < 79; ++col) {
      PutCell(row, col, scheme.screen, "═"_cp[0]);
    }
    PutCell(row, 79, scheme.screen, "╣"_cp[0]);
  }
  if (isNew) {
    PutText(1, 32, 0, scheme.subTitle, "Выбор карточек."_cp);
  } else {
    PutText(1, 25, 0, scheme.subTitle, "Исправление выбора карточек."_cp);
  }
  PutText(14, 34, 0, scheme.title, "Ваш выбор :"_cp);
}

void DrawCard(int rowBase, int nameRow, int slot, int colour) {
  int c = ColumnBase(slot);
  DrawFrame(rowBase + 2, c + 3, rowBase + 7, c + 8, scheme.screen, kShadow);
  std::uint8_t face = kCards[static_cast<std::size_t>(colour)].attr;
  std::uint8_t faceColour = face & 0x0F;
  std::uint8_t screenColour = (scheme.screen >> 4) & 0x0F;
  if (faceColour == screenColour) {
    // A face of the screen's own colour would vanish: it keeps its colour inside an outline
    // in the screen's foreground.
    std::uint8_t outlined = static_cast<std::uint8_t>(faceColour << 4 | (scheme.screen & 0x0F));
    DrawFrame(rowBase + 1, c + 2, rowBase + 6, c + 7, outlined, kOutlinedFace);
  } else {
    DrawFrame(rowBase + 1, c + 2, rowBase + 6, c + 7, face, kFace);
  }
  PutText(nameRow, c + 1, kNameWidth, scheme.menuItem,
          kCards[static_cast<std::size_t>(colour)].name);
}

// The first n cards of `colours`; the upper area is cleared whichever row is drawn.
void DrawRow(int rowBase, int nameRow, const std::array<int, kLuscherCards>& colours, int n) {
  ClearRect(3, 1, 12, 78, scheme.screen);
  for (int k = 0; k < n; ++k) {
    DrawCard(rowBase, nameRow, k, colours[static_cast<std::size_t>(k)]);
  }
}

void DrawUpperRow(const Selection& s) {
  DrawRow(kUpperBase, kUpperNameRow, s.remaining, kCardCount - s.count);
}

void MarkCursor(int slot, bool on) {
  int c = ColumnBase(slot);
  DrawFrame(3, c + 1, 11, c + 9, scheme.screen, on ? kCursorFrame : kNoCursorFrame);
  RecolourRun(RecolourMode::kReplace, kUpperNameRow, c + 1,
              on ? scheme.menuSelected : scheme.menuItem, kNameWidth);
  if (on) pc::SetFocus(kUpperNameRow, c + 1);  // a reader reads the card's name
}

// The picture of a card, face and shadow, with the row base r and the column base c.
struct Picture {
  int top, left, bottom, right;
};

constexpr Picture PictureAt(int r, int c) {
  return {r + 1, c + 2, r + 7, c + 8};
}

// Puts a copy of the image over the picture's place, keeping the image for the next step.
void PutImage(const SavedRect& image, Picture p) {
  int width = p.right - p.left + 1;
  for (int r = 0; r <= p.bottom - p.top; ++r) {
    pc::WriteCells(p.top + r, p.left,
                   &image.cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(width)],
                   width);
  }
}

// One frame of the glide: the card over the screen for a moment, then the screen as it was.
void GlideStep(const SavedRect& image, int rowBase, int columnBase) {
  Picture p = PictureAt(rowBase, columnBase);
  SavedRect under = SaveRect(p.top, p.left, p.bottom, p.right);
  PutImage(image, p);
  pc::SleepMs(kGlideStepMs);
  RestoreRect(std::move(under), p.top, p.left, p.bottom, p.right);
}

// The card of upper slot `from` glides down to lower slot `to`: straight down, then sideways.
void MoveCard(int from, int to, int colour) {
  int start = ColumnBase(from);
  int target = ColumnBase(to);
  Picture upper = PictureAt(kUpperBase, start);
  SavedRect image = SaveRect(upper.top, upper.left, upper.bottom, upper.right);
  ClearRect(upper.top, upper.left, upper.bottom, upper.right, scheme.screen);
  for (int r = kUpperBase; r <= kLowerBase - 1; ++r) {
    GlideStep(image, r, start);
  }
  for (int c = start; c < target; c += kSideStep) {
    GlideStep(image, kLowerBase, c);
  }
  for (int c = start; c > target; c -= kSideStep) {
    GlideStep(image, kLowerBase, c);
  }
  Picture lower = PictureAt(kLowerBase, target);
  RestoreRect(std::move(image), lower.top, lower.left, lower.bottom, lower.right);
  PutText(kUpperNameRow, start + 1, kNameWidth, scheme.screen, "");
  PutText(kLowerNameRow, 9 * to + 4, kNameWidth, scheme.menuItem,
          kCards[static_cast<std::size_t>(colour)].name);
}

void Choose(Selection& s) {
  auto cursor = static_cast<std::size_t>(s.cursor);
  int colour = s.remaining[cursor];
  MoveCard(s.cursor, s.count, colour);
  s.chosen[static_cast<std::size_t>(s.count)] = colour;
  s.remaining[cursor] = kTaken;
  std::sort(s.remaining.begin(), s.remaining.end());
  ++s.count;
}

// The last chosen card goes back among the remaining ones; the caller redraws the upper row.
void TakeBack(Selection& s) {
  --s.count;
  ClearRect(15, 9 * s.count + 4, 22, 9 * s.count + 11, scheme.screen);
  auto last = static_cast<std::size_t>(s.count);
  *std::find(s.remaining.begin(), s.remaining.end(), kTaken) = s.chosen[last];
  s.chosen[last] = kTaken;
  std::sort(s.remaining.begin(), s.remaining.end());
}

// A stored order is taken only when its cards are each a colour, and none twice (a damaged
// record may not be so).
bool IsCardOrder(std::span<const char> digits) {
  std::array<bool, kLuscherCards> seen{};
  for (char digit : digits) {
    int colour = digit - '0';
    if (colour < 0 || colour >= kCardCount || seen[static_cast<std::size_t>(colour)]) {
      return false;
    }
    seen[static_cast<std::size_t>(colour)] = true;
  }
  return true;
}

// The first `chosen` cards of the order are chosen already; the others remain, ascending.
void Start(int chosen, const char (&cardOrder)[kLuscherCards], Selection& s) {
  const auto n = static_cast<std::size_t>(chosen);
  if (!IsCardOrder(std::span(cardOrder).first(n))) {
    chosen = 0;
  }
  s.count = chosen;
  std::array<bool, kLuscherCards> taken{};
  for (int k = 0; k < chosen; ++k) {
    const int colour = cardOrder[k] - '0';
    s.chosen[static_cast<std::size_t>(k)] = colour;
    taken[static_cast<std::size_t>(colour)] = true;
  }
  s.remaining.fill(kTaken);
  for (int colour = 0, slot = 0; colour < kCardCount; ++colour) {
    if (!taken[static_cast<std::size_t>(colour)]) {
      s.remaining[static_cast<std::size_t>(slot++)] = colour;
    }
  }
  if (s.count > 0) {
    DrawRow(kLowerBase, kLowerNameRow, s.chosen, s.count);
  }
  if (s.count < kCardCount) {
    DrawUpperRow(s);
  }
  s.cursor = 0;
}

// The cards chosen so far, as the journal keeps them, with the time the change took.
void RecordChoice(Journal* journal, Selection& s) {
  std::string digits;
  for (int k = 0; k < s.count; ++k) {
    digits += static_cast<char>('0' + s.chosen[static_cast<std::size_t>(k)]);
  }
  const std::uint64_t now = pc::MonotonicMs();
  const auto ms = static_cast<std::uint32_t>(now - s.shownAt);
  s.shownAt = now;
  if (s.times != nullptr) {
    core::TimeCards(*s.times, digits, ms);
  }
  RecordCards(journal, digits, ms);
}

// One key of the choice of a card; false when the respondent abandons the selection.
bool ActOnKey(Selection& s, Journal* journal) {
  MarkCursor(s.cursor, true);
  KeyCode key = pc::WaitKey();
  MarkCursor(s.cursor, false);
  switch (key) {
    case pc::key::kLeft:
    case pc::key::kDown:
      s.cursor = s.cursor == 0 ? s.last() : s.cursor - 1;
      break;
    case pc::key::kRight:
    case pc::key::kUp:
      s.cursor = s.cursor == s.last() ? 0 : s.cursor + 1;
      break;
    case pc::key::kEnter:
      Choose(s);
      RecordChoice(journal, s);
      DrawUpperRow(s);
      s.cursor = std::max(0, std::min(s.cursor, s.last()));
      break;
    case pc::key::kEsc:
      if (s.count == 0) {
        return AskKey(15, "Вы хотите прервать исправления (+/-) ?"_cp, "+-", '-') != '+';
      }
      TakeBack(s);
      RecordChoice(journal, s);
      DrawUpperRow(s);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

bool ColourTestWanted() {
  // Fewer colours show the bright faces as their darker halves, yellow as brown.
  constexpr int kColoursOfCards = 16;
  if (pc::DisplayColours() >= kColoursOfCards) {
    return true;
  }
  return AskKey(10, "Цвета карточек не различить. Проводим тест (+/-) ?"_cp, "+-", '-',
                "На этом терминале меньше 16 цветов."_cp) == '+';
}

bool ChooseCards(bool isNew, char (&cardOrder)[kLuscherCards], Journal* journal,
                 const CardResume* resume, core::AnswerTimes* times) {
  DrawFixedParts(isNew);
  Selection s;
  int chosen = isNew ? 0 : kCardCount;
  if (resume != nullptr) {
    chosen = std::clamp(resume->chosen, 0, kCardCount);
  }
  if (times != nullptr && times->items.size() != kLuscherCards) {
    core::BeginTimes(*times, kLuscherCards,
                     isNew ? std::string_view() : std::string_view(cardOrder, kLuscherCards));
  }
  s.times = times;
  Start(chosen, cardOrder, s);
  s.shownAt = pc::MonotonicMs();
  for (;;) {
    if (s.count < kCardCount - 1 && !ActOnKey(s, journal)) {
      return true;
    }
    if (s.count == kCardCount - 1) {
      Choose(s);  // the last card needs no key
      RecordChoice(journal, s);
    }
    if (s.count == kCardCount) {
      if (AskKey(4, "Вы правильно все выбрали (+/-) ?"_cp, "+-", '+') != '-') {
        break;
      }
      TakeBack(s);
      TakeBack(s);
      RecordChoice(journal, s);
      DrawUpperRow(s);
    }
  }
  for (std::size_t k = 0; k < kLuscherCards; ++k) {
    cardOrder[k] = static_cast<char>('0' + s.chosen[k]);
  }
  return false;
}

}  // namespace zor
