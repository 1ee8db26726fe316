/*
 * Reads an answer from the current settings, and runs an answer on the main loop after
 * kAnswerPause.
 */
#include "platform/vendors/stand_in_answers.h"

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::stand_ins {

std::string answerFor(std::string_view key)
{
    return Settings::current().text(key);
}

void answerLater(std::function<void()> answer)
{
    RunLoop::main().callAfter({}, kAnswerPause, std::move(answer));
}

}
