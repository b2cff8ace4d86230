/*
 * Maps what started a failed save to a notice and to the new value of the told flag, keeping no
 * state itself.
 */
#include "core/app/save_policy.h"

namespace tacklet {

SaveFailurePolicy saveFailurePolicy(SaveTrigger trigger, bool told, bool interactionAllowed) {
    switch (trigger) {
        case SaveTrigger::Automatic:
            // Saves that run by themselves tell once, not at every change.
            return {told ? FailureNotice::Quiet : FailureNotice::Warn, true};
        case SaveTrigger::Command:
            return {FailureNotice::Warn, true};
        case SaveTrigger::Close:
            return {FailureNotice::Ask, true};
        case SaveTrigger::Session:
            // told passes through unchanged, even after a question, so a later automatic save that
            // fails can still warn.
            return {interactionAllowed ? FailureNotice::Ask : FailureNotice::Log, told};
        case SaveTrigger::Signal:
            return {FailureNotice::Log, told};
        case SaveTrigger::CommandLine:
            return {FailureNotice::Answer, told};
    }
    return {FailureNotice::Log, told};
}

}  // namespace tacklet
