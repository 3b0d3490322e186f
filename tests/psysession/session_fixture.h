// Helpers of the psysession screen tests: a working folder of its own with a register in it,
// the screens seen while the program waits (those of zor's tests), and the register read back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/respondents.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "zor/ui/screen.h"

namespace sessiontest {

using zortest::KeepScreen;
using zortest::Screens;
using zortest::Seen;

// A respondent of the tests, the texts given in UTF-8.
inline core::Respondent Person(std::string_view surname, std::string_view name,
                               std::string_view birth, core::Sex sex = core::Sex::kMale,
                               std::string_view group = {}) {
  core::Respondent r;
  r.surname = pc::ToCp866(surname);
  r.name = pc::ToCp866(name);
  r.birth = birth;
  r.sex = sex;
  r.group = pc::ToCp866(group);
  return r;
}

// The rows of the last screen seen that holds `text`; none when no screen held it.
inline std::vector<std::string> LastScreenWith(std::string_view text) {
  for (auto s = Screens().rbegin(); s != Screens().rend(); ++s) {
    if (s->find(text) != std::string::npos) {
      std::vector<std::string> rows;
      for (std::size_t at = 0, end = 0; at < s->size(); at = end + 1) {
        end = s->find('\n', at);
        rows.push_back(s->substr(at, end - at));
      }
      return rows;
    }
  }
  return {};
}

class SessionScreen : public ::testing::Test {
 protected:
  // The register of the folder made of these people, in this order.
  static void Seed(std::vector<core::Respondent> people) {
    ASSERT_EQ(core::AddRespondents(core::kRegisterFileName, people, nullptr).result,
              core::RegisterChange::kDone);
  }
  static core::Register Stored() { return core::ReadRegister(core::kRegisterFileName, nullptr); }
  // Runs `program` on the script with the colour scheme and the sound on, keeping the screens.
  static void Run(const headless::Script& script, const std::function<void()>& program) {
    headless::Install(script);
    zor::ApplyColourScheme('c');
    zor::SetSoundOn(true);
    Screens().clear();
    pc::SetTickHandler(KeepScreen);
    headless::Run(program);
    EXPECT_TRUE(headless::ScriptDone());
  }
  static std::vector<std::string> Surnames(const core::Register& reg) {
    std::vector<std::string> names;
    for (const core::Respondent& r : reg.respondents) {
      names.push_back(pc::ToUtf8(r.surname));
    }
    return names;
  }
  testsupport::WorkInTempFolder folder_{"psysession-"};
};

}  // namespace sessiontest
