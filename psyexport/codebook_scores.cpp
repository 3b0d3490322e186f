/*
 * Writes the codebook's description of how scores are made: which answers count, the rule, and the
 * norms. ScoresCsv picks the builder by the table's name, collects ScoreNote rows from it and
 * prints them as CSV. The builders take keys, norm columns and level bounds from the scoring
 * functions and tables themselves, scoring one answer at a time or trying score after score, so
 * the text follows the scoring when that changes. Variable names come from the table's columns for
 * yampolsky and for Leary's sectors and octants, which makes the order of those columns matter.
 */
#include "psyexport/codebook_scores.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/records/blank_records.h"
#include "core/records/vt3_run.h"
#include "core/scoring/leary_scoring.h"
#include "core/scoring/leary_tables.h"
#include "core/scoring/vt3_scoring.h"
#include "core/scoring/yampolsky_scoring.h"
#include "core/scoring/yampolsky_tables.h"
#include "psyexport/csv_writer.h"

namespace psyexport {

namespace {

// One row of the scores file. The builders fill it by position, so the order of the fields must
// stay as it is or those lists must change too.
struct ScoreNote {
  std::string variable;
  std::string items;  // "q012+,q037-": the answers counted
  std::string rule;
  std::string mean;
  std::string sd;
  std::string norm;
};

constexpr std::string_view kDropped = ", дробная часть отбрасывается";

// The prefix "q" gives a three-digit column name, as "q012+"; another prefix is not printed, so
// "item" with 7 and '-' gives "7-".
std::string Item(std::string_view prefix, int n, char key) {
  char text[16];
  std::snprintf(text, sizeof text, prefix == "q" ? "q%03d%c" : "%d%c", n, key);
  return text;
}

void AddItem(std::string& items, const std::string& item) {
  items += (items.empty() ? "" : ",") + item;
}

// The names of the table's columns that end in `suffix`, in their order.
std::vector<std::string> NamesEndingIn(const Table& table, std::string_view suffix) {
  std::vector<std::string> names;
  for (const Column& column : table.columns) {
    if (column.name.ends_with(suffix)) {
      names.push_back(column.name);
    }
  }
  return names;
}

// The items of each scale: the answers that raise its raw score when given alone.
std::array<std::string, zor::kYampolskyScales> YampolskyItems() {
  std::array<std::string, zor::kYampolskyScales> items;
  zor::YampolskyBlank blank;
  // A blank stands for no answer here; the last element of the array is left out of the filling.
  std::fill(std::begin(blank.answers), std::end(blank.answers) - 1, ' ');
  for (int q = 1; q <= static_cast<int>(zor::kYampolskyQuestions); ++q) {
    for (char key : {'+', '-'}) {
      blank.answers[q - 1] = key;
      const zor::YampolskyResult r = zor::ComputeYampolskyScores(blank);
      for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
        // With one answer given, a score above 0 means that this answer is in the scale's key. The
        // same answer may be listed under several scales.
        if (r.rawScores[s] > 0) {
          AddItem(items[s], Item("q", q, key));
        }
      }
    }
    // Taken back so that the next question is again scored alone.
    blank.answers[q - 1] = ' ';
  }
  return items;
}

std::string PercentRule(const zor::YampolskyScaleKey& key) {
  for (const zor::YampolskyPercentRule& rule : zor::kYampolskyPercentRules) {
    // The first rule whose bound the scale's item count reaches wins, so the order of the rules
    // table matters. With times 10 and per 3 the text is "raw × 10 / 3" and the note on the
    // dropped fraction; with per 1 there is nothing to drop.
    if (key.items >= rule.fromItems) {
      std::string text = "raw × " + std::to_string(rule.times);
      return rule.per == 1 ? text : text + " / " + std::to_string(rule.per) + std::string(kDropped);
    }
  }
  return {};
}

std::string CompositeRule(const zor::YampolskyComposite& c, const std::vector<std::string>& pct) {
  std::string sum;
  for (std::int8_t term : c.terms) {
    if (term != 0) {
      // A term is a scale's number counted from 1, its sign telling whether to add or subtract,
      // and 0 is an empty place. Terms 3, -1, 0 give pct[2] " − " pct[0].
      const std::string& name = pct[static_cast<std::size_t>(term > 0 ? term - 1 : -term - 1)];
      sum += sum.empty() ? (term > 0 ? name : "−" + name) : (term > 0 ? " + " : " − ") + name;
    }
  }
  return "(" + sum + ") / " + std::to_string(c.divisor) + std::string(kDropped);
}

void AddYampolsky(const Table& table, std::vector<ScoreNote>& notes) {
  const std::vector<std::string> raw = NamesEndingIn(table, "_raw");
  const std::vector<std::string> pct = NamesEndingIn(table, "_pct");
  const std::vector<std::string> z = NamesEndingIn(table, "_z");
  const std::array<std::string, zor::kYampolskyScales> items = YampolskyItems();
  // Index s stands for the same scale in the scoring tables and in the three name lists, so the
  // table needs its _raw, _pct and _z columns in scale order and as many of the first two as of
  // the last.
  for (std::size_t s = 0; s < zor::kYampolskyScales && s < z.size(); ++s) {
    const zor::YampolskyScale& scale = zor::kYampolskyScaleTable[s];
    std::string pctRule = PercentRule(scale.key);
    for (const zor::YampolskyComposite& c : zor::kYampolskyComposites) {
      // A composite scale is computed from other scales' percentages, so its own rule replaces the
      // one found by item count.
      pctRule = c.scale == s ? CompositeRule(c, pct) : pctRule;
    }
    const bool keyed = scale.key.items != 0;
    notes.push_back(
        {raw[s], items[s], keyed ? "число ответов по ключу" : "нет: шкала составная", {}, {}, {}});
    notes.push_back({pct[s], {}, pctRule, {}, {}, {}});
    const std::string mean = std::to_string(scale.norm.mean);
    const std::string sd = std::to_string(scale.norm.sd);
    const std::string less =
        scale.norm.mean < 0 ? " + " + std::to_string(-scale.norm.mean) : " − " + mean;
    std::string zRule = "(" + pct[s];
    zRule.append(less).append(") / ").append(sd).append(", до десятых").append(kDropped);
    notes.push_back({z[s], {}, zRule, mean, sd, "норма в процентах"});
  }
}

// The sector each statement adds to when agreed alone.
std::array<std::string, zor::kLearySectors> LearyItems() {
  std::array<std::string, zor::kLearySectors> items;
  zor::LearyAnswers answers{};
  answers.fill(' ');
  for (int n = 1; n <= static_cast<int>(zor::kLearyStatements); ++n) {
    answers[static_cast<std::size_t>(n - 1)] = '+';
    zor::LearyScores scores;
    // A span of one set of answers, with a single statement agreed; the sectors whose count rises
    // above 0 are the ones it belongs to.
    zor::ComputeLearyScores({&answers, 1}, scores);
    for (int s = 0; s < zor::kLearySectors; ++s) {
      if (scores.sectorCounts[s] > 0) {
        AddItem(items[static_cast<std::size_t>(s)], Item("q", n, '+'));
      }
    }
    answers[static_cast<std::size_t>(n - 1)] = ' ';
  }
  return items;
}

// The norm columns of leary.norms.csv that DOM or LOV is normalised by, for each sex and kind.
std::string LearyNormColumns(bool love) {
  std::string text;
  for (char sex : {'m', 'w'}) {
    for (char kind : {'0', '1'}) {
      zor::LearyScores scores;
      scores.sex = sex;
      scores.ratingKind = kind;
      // Asking the scoring's own functions keeps these numbers equal to the columns it reads;
      // LearyNormsCsv heads its columns n0, n1 and so on to match.
      const int column = love ? zor::LoveColumn(scores) : zor::DominanceColumn(scores);
      text += std::string(text.empty() ? "" : "; ") + (sex == 'm' ? "М" : "Ж") + ", вид " + kind +
              " — n" + std::to_string(column);
    }
  }
  return "по таблице норм leary.norms.csv, столбец по полу и виду оценки: " + text +
         "; сырое значение за краями таблицы — как её крайняя строка";
}

void AddLeary(const Table& table, std::vector<ScoreNote>& notes) {
  const std::array<std::string, zor::kLearySectors> items = LearyItems();
  std::vector<std::string> sectors;
  for (const Column& column : table.columns) {
    const std::string& name = column.name;
    if (name.starts_with("sec")) {
      notes.push_back(
          {name, items[sectors.size()], "число принятых утверждений сектора", {}, {}, {}});
      sectors.push_back(name);
    } else if (name.starts_with("oct") && sectors.size() == zor::kLearySectors) {
      // An octant joins two neighbouring sectors: "oct3" gives k = 2, hence sectors[4] and
      // sectors[5]. The names must be known by then, so octants are described once the full set of
      // sectors has been seen.
      const std::size_t k = std::stoul(name.substr(3)) - 1;
      notes.push_back({name, {}, sectors[2 * k] + " + " + sectors[2 * k + 1], {}, {}, {}});
    }
  }
  notes.push_back({"dom_norm", {}, "нормированное dom", {}, {}, LearyNormColumns(false)});
  notes.push_back({"lov_norm", {}, "нормированное lov", {}, {}, LearyNormColumns(true)});
}

// The scores of each level of the scale, for men and for women, as LevelOf gives them.
std::string LevelBounds(vt3::Scale scale) {
  std::string text;
  for (std::uint8_t sex : {vt3::kMale, vt3::kFemale}) {
    text += std::string(text.empty() ? "" : "; ") + (sex == vt3::kMale ? "М:" : "Ж:");
    int first = 0;
    for (int score = 0; score <= static_cast<int>(vt3::kQuestionCount); ++score) {
      const int level = vt3::LevelOf(scale, score, sex);
      // A run of scores ends at the highest score or where the next one has another level. The
      // order of the tests keeps LevelOf from being asked about a score above the number of
      // questions.
      const bool last = score == static_cast<int>(vt3::kQuestionCount) ||
                        vt3::LevelOf(scale, score + 1, sex) != level;
      if (last) {
        text += " " + std::to_string(level) + " — " + std::to_string(first) +
                (score == first ? "" : "–" + std::to_string(score)) + ",";
        first = score + 1;
      }
    }
    // Drops the comma after the last run; there is one, since the highest score closes a run.
    text.pop_back();
  }
  return "баллы уровней: " + text;
}

// vt3's answers are in vt3_items.csv: its items by their numbers.
void AddVt3(std::vector<ScoreNote>& notes) {
  std::array<std::string, 3> items;
  for (int q = 1; q <= static_cast<int>(vt3::kQuestionCount); ++q) {
    for (std::int16_t key : {vt3::kYes, vt3::kNo}) {
      // A fresh zeroed set with one question answered, so a score above 0 shows which scale the
      // answer counts for.
      vt3::Answers answers{};
      answers[static_cast<std::size_t>(q - 1)] = key;
      const vt3::EysenckScores s = vt3::ScoreAnswers(answers);
      const char mark = key == vt3::kYes ? '+' : '-';
      for (auto [i, score] : {std::pair{0, s.extraversion}, {1, s.neuroticism}, {2, s.lie}}) {
        if (score > 0) {
          AddItem(items[static_cast<std::size_t>(i)], Item("item", q, mark));
        }
      }
    }
  }
  // The same order as the pairs above and as the values of vt3::Scale, to which the index is cast
  // below.
  const char* names[] = {"e", "n", "l"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    notes.push_back(
        {names[i], items[i], "число ответов по ключу (item в vt3_items.csv)", {}, {}, {}});
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    notes.push_back({std::string(names[i]) + "_level",
                     {},
                     "уровень по норме пола",
                     {},
                     {},
                     LevelBounds(static_cast<vt3::Scale>(i))});
  }
}

}  // namespace

std::string LearyNormsCsv() {
  std::string out = "raw";
  // The columns are numbered from 0, as the notes of LearyNormColumns quote them.
  for (int c = 0; c < zor::kLearyNormColumns; ++c) {
    out += ",n" + std::to_string(c);
  }
  out += "\r\n";
  for (const zor::LearyNormRow& row : zor::kLearyNormTable) {
    out += std::to_string(row.raw);
    for (std::int16_t norm : row.norm) {
      out += "," + std::to_string(norm);
    }
    out += "\r\n";
  }
  return out;
}

std::string ScoresCsv(const Table& table) {
  std::vector<ScoreNote> notes;
  if (table.name == "yampolsky") {
    AddYampolsky(table, notes);
  } else if (table.name == "leary") {
    AddLeary(table, notes);
  } else if (table.name == "vt3") {
    AddVt3(notes);
  }
  // Tables without a builder give an empty text, which tells BesideCodebook to add no file.
  if (notes.empty()) {
    return {};
  }
  std::string out = "variable,items,rule,norm_mean,norm_sd,norm\r\n";
  for (const ScoreNote& note : notes) {
    // The fields follow the order of the heading; empty ones are written too, so that the rows
    // have six fields like it.
    for (const std::string* field :
         {&note.variable, &note.items, &note.rule, &note.mean, &note.sd, &note.norm}) {
      if (field != &note.variable) {
        out.push_back(',');
      }
      AppendField(out, *field);
    }
    out.append("\r\n");
  }
  return out;
}

}  // namespace psyexport
