// Another station testing a respondent: a child process that holds the respondent's lock until
// it is killed, or dies with the test.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "psysession/sitting/respondent_lock.h"

namespace sessiontest {

struct RespondentHolder {
  pid_t pid = -1;
  bool held = false;  // the child holds the lock

  explicit RespondentHolder(const std::string& id) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      sitting::RespondentLock lock;
      const char got = sitting::LockRespondent(id, lock) == sitting::RespondentLockResult::kHeld;
      [[maybe_unused]] const ssize_t wrote = write(ready[1], &got, 1);
      pause();
      _exit(0);
    }
    char got = 0;
    held = pid > 0 && read(ready[0], &got, 1) == 1 && got == 1;
    close(ready[0]);
    close(ready[1]);
  }
  // The holder killed, and its lock gone with it.
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    pid = -1;
  }
  ~RespondentHolder() { Kill(); }
  RespondentHolder(const RespondentHolder&) = delete;
  RespondentHolder& operator=(const RespondentHolder&) = delete;
};

}  // namespace sessiontest
