// A sitting: the tests of a battery given to one respondent of the register in turn, each on
// its own program's screens and stored as that program stores it, tied to the respondent in
// sittings.dbf; journalled, so that a sitting cut short goes on at the same test and question.
#pragma once

#include "core/records/respondents.h"
#include "core/sittings/batteries.h"

namespace sitting {

enum class SittingEnd {
  kFinished,     // every test given; the end screen was shown
  kStopped,      // the psychologist stopped it at a pause; its journal keeps it for later
  kInterrupted,  // the respondent stopped inside a test; its journal keeps it for later
};

// Gives the battery to the respondent. An unfinished sitting of the same respondent is offered
// first, and goes on instead when the psychologist takes it up.
// The caller holds the respondent (HoldRespondent).
SittingEnd RunSitting(const core::Respondent& who, const core::Battery& battery);

// Each unfinished sitting of the working folder that no other station holds, offered in turn
// and taken up again on "+", its respondent held meanwhile; one whose respondent another
// station is testing is told and kept. A journal that cannot be read is set aside.
void OfferInterruptedSittings();

}  // namespace sitting
