// The texts of the self-test: the instruction, the sixteen questions and the result of each
// score band, every one as the inner lines of its box.
#pragma once

#include <array>
#include <string_view>

#include "platform/base/cp866.h"

namespace kmt {

// The texts below are typed to this width and LinesFit compares against it, so a change here means
// repadding kBlank and all the boxes.
inline constexpr int kInnerWidth = 55;
// A box with more lines than this does not compile, as the array takes no further initialisers;
// one with fewer leaves empty views at its end, the same as kNoLine.
inline constexpr int kMaxInnerLines = 8;

// The inner lines of a box, top to bottom; a box with fewer lines fills the rest with kNoLine.
struct Box {
  // The views own nothing; in the constants below they point at text that lives as long as the
  // program.
  std::array<std::string_view, kMaxInnerLines> inner;
};

// One range of totals and the text for it. BandOf compares with low alone, so low decides where a
// score lands, and high has to stay one below the low of the band before it in kResultBands.
struct ResultBand {
  int low;
  int high;  // both included
  Box box;
};

// Has length 0 and stands for a line that is absent, while kBlank is a real line of 55 spaces.
// Question 12 ends with it, as its box has seven lines.
inline constexpr std::string_view kNoLine{};
inline constexpr std::string_view kBlank =
    "                                                       "_cp;

// The keys named here are the ones ValidateAnswer accepts and AnswerPoints scores, so the three
// have to change together. The line with the quoted words looks wider than the rest only in the
// source: its six backslashes are not part of the text.
inline constexpr Box kInstruction = {{
    kBlank,
    "  Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь  "_cp,
    kBlank,
    kBlank,
    "      На вопросы, приведенные ниже, надо дать          "_cp,
    "                   односложный  ответ                  "_cp,
    "  \"да\" -Y, \"нет\" -N, \"иногда\" -S  и нажать <ENTER>     "_cp,
    kBlank,
}};

// Each question is worded so that "да" points to reserve, because AnswerPoints gives two points
// for it whatever the question; one worded the other way round would move the total in the wrong
// direction. Sixteen questions at two points make 32, the upper end of the first result band, so
// adding or removing one affects the bands as well. The numbers are typed into the texts, so
// reordering means renumbering. Leaving out an entry while the size stays 16 would still compile
// and give an empty last box.
inline constexpr std::array<Box, 16> kQuestions = {{
    {{
        kBlank,
        kBlank,
        "  1. Вам предстоит деловая встреча с людьми, которых   "_cp,
        "     Вы ещё не знаете. Волнуетесь ли Вы заранее так,   "_cp,
        "     что не можете думать ни о чём другом?  (y/n/s)    "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  2. Откладываете ли Вы визит к врачу до последнего,   "_cp,
        "     лишь бы не рассказывать незнакомому человеку      "_cp,
        "     о том, что Вас беспокоит?  (y/n/s)                "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        kBlank,
        "  3. Вызывает ли у Вас неудовольствие просьба          "_cp,
        "     выступить перед большим собранием?  (y/n/s)       "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  4. Вам предлагают выехать в командировку в город,    "_cp,
        "     где Вы никого не знаете. Постараетесь ли Вы       "_cp,
        "     найти повод, чтобы отказаться?  (y/n/s)           "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        kBlank,
        "  5. Трудно ли Вам делиться своими переживаниями даже  "_cp,
        "     с самыми близкими людьми?  (y/n/s)                "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        kBlank,
        "  6. Раздражаетесь ли Вы, если незнакомый человек      "_cp,
        "     заводит с Вами разговор в очереди?  (y/n/s)       "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  7. Верите ли Вы, что существует проблема, которую    "_cp,
        "     бесполезно обсуждать с человеком иных взглядов,   "_cp,
        "     потому что он Вас всё равно не поймёт?  (y/n/s)   "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  8. Постесняетесь ли Вы напомнить знакомому, что он   "_cp,
        "     обещал Вам помочь, если срок давно прошёл,        "_cp,
        "     а он молчит?  (y/n/s)                             "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  9. В ресторане или столовой Вас обсчитали на         "_cp,
        "     небольшую сумму. Промолчите ли Вы, лишь бы        "_cp,
        "     не вступать в объяснения?  (y/n/s)                "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  10. Оказавшись один на один с незнакомым попутчиком  "_cp,
        "      в купе поезда, стараетесь ли Вы не встречаться   "_cp,
        "      с ним взглядом и молчать всю дорогу?  (y/n/s)    "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        kBlank,
        "  11. Вас приводит в ужас любая длинная очередь        "_cp,
        "      в магазине, в кассе или в приёмной?  (y/n/s)     "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        "  12. Боитесь ли Вы участвовать в комиссии или         "_cp,
        "      совещании, где придётся открыто оценить работу   "_cp,
        "      коллег, выслушать их возражения и отстоять своё  "_cp,
        "      мнение перед всеми? Стараетесь ли Вы под любым   "_cp,
        "      предлогом уклониться от такой роли?  (y/n/s)     "_cp,
        kBlank,
        kNoLine,
    }},
    {{
        kBlank,
        kBlank,
        "  13. У Вас есть собственные, сугубо индивидуальные    "_cp,
        "      взгляды на книги, фильмы и музыку. Держите ли    "_cp,
        "      Вы их при себе, чтобы не спорить о них           "_cp,
        "      с другими?  (y/n/s)                              "_cp,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  14. Услышав где-либо в компании разговор на          "_cp,
        "      близкую Вам тему, останетесь ли Вы в стороне,    "_cp,
        "      не решаясь вступить в беседу?  (y/n/s)           "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  15. Вызывает ли у Вас досаду просьба помочь соседу   "_cp,
        "      или малознакомому коллеге, если для этого        "_cp,
        "      придётся долго с ним разговаривать?  (y/n/s)     "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
    {{
        kBlank,
        kBlank,
        "  16. Охотнее ли Вы излагаете свою точку зрения        "_cp,
        "      в письме, где Вас никто не перебивает, чем       "_cp,
        "      в разговоре лицом к лицу?  (y/n/s)               "_cp,
        kBlank,
        kBlank,
        kBlank,
    }},
}};

// Ordered from the highest band down, without gaps or overlaps from 32 to 0, as BandOf takes the
// first entry whose low the score reaches. A total of 16, from eight times "да" and eight times
// "нет", passes over 30, 25 and 19 and stops at 14. With the 0 band in front, every valid total
// would land there. BandOf returns a reference into this array, which stays valid for the whole
// run.
inline constexpr std::array<ResultBand, 6> kResultBands = {{
    {30,
     32,
     {{
         kBlank,
         kBlank,
         kBlank,
         "  Вы явно некоммуникабельны, и это беда, от которой    "_cp,
         "  можно избавиться: общению учатся, как и любому делу. "_cp,
         kBlank,
         kBlank,
         kBlank,
     }}},
    {25,
     29,
     {{
         kBlank,
         kBlank,
         kBlank,
         "  Вы замкнуты, неразговорчивы, предпочитаете слушать,  "_cp,
         "  а не говорить; новые знакомства даются Вам нелегко.  "_cp,
         kBlank,
         kBlank,
         kBlank,
     }}},
    {19,
     24,
     {{
         kBlank,
         "  Вы достаточно общительны, в незнакомой обста-        "_cp,
         "  новке быстро осваиваетесь, хотя первым заводить      "_cp,
         "  знакомство не спешите. Шумных компаний и долгих      "_cp,
         "  споров Вы избегаете, но своё мнение высказать        "_cp,
         "  умеете, когда речь идёт о важном.                    "_cp,
         kBlank,
         kBlank,
     }}},
    {14,
     18,
     {{
         kBlank,
         kBlank,
         "  У Вас нормальная коммуникабельность. Вы легко        "_cp,
         "  находите общий язык с новыми людьми, умеете          "_cp,
         "  выслушать собеседника и спокойно возразить ему,      "_cp,
         "  но и побыть в одиночестве Вам бывает приятно.        "_cp,
         kBlank,
         kBlank,
     }}},
    {6,
     13,
     {{
         kBlank,
         "  Вы, должно быть, из тех, кто в любой компании        "_cp,
         "  чувствует себя как рыба в воде. Вы легко             "_cp,
         "  знакомитесь, охотно берёте слово, не боитесь         "_cp,
         "  выступать перед людьми, спорить и отстаивать         "_cp,
         "  своё мнение. Порой Вам, возможно, не хватает         "_cp,
         "  терпения выслушать других до конца.                  "_cp,
         kBlank,
     }}},
    {0,
     5,
     {{
         kBlank,
         kBlank,
         "  Ваша общительность явно чрезмерна: возможно, Вам     "_cp,
         "  трудно побыть в тишине, Вы спешите высказаться по    "_cp,
         "  любому поводу и не всегда замечаете, что утомили     "_cp,
         "  собеседника. Попробуйте чаще слушать, чем говорить.  "_cp,
         kBlank,
         kBlank,
     }}},
}};

// Whether each line is either absent or exactly as wide as the box. The size is in bytes, which
// serves as a count of characters because CP866 has one byte for each; Cyrillic letters in UTF-8
// would take two.
constexpr bool LinesFit(const Box& box) {
  for (std::string_view line : box.inner) {
    if (!line.empty() && line.size() != kInnerWidth) {
      return false;
    }
  }
  return true;
}

// Goes through the instruction, the questions and the bands by name, so a box constant added
// beside them needs its own check here.
constexpr bool AllLinesFit() {
  if (!LinesFit(kInstruction)) {
    return false;
  }
  for (const Box& q : kQuestions) {
    if (!LinesFit(q)) {
      return false;
    }
  }
  for (const ResultBand& band : kResultBands) {
    if (!LinesFit(band.box)) {
      return false;
    }
  }
  return true;
}
// Evaluated while compiling, so a line one space short stops the build of whatever includes this
// header.
static_assert(AllLinesFit(), "every inner line of a box is 55 characters");

}  // namespace kmt
