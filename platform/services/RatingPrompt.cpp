/*
 * Counts uses of the application in the user defaults and shows a rating alert once enough uses
 * and days have passed. configure and recordUse each count one use and, when shouldPrompt holds,
 * post showPrompt to the main queue, where the check runs again. The button handler records a
 * rating, a decline or a reminder date, and shouldPrompt reads all of them. No prompt shows before
 * configure gives a review URL, since an empty one blocks it.
 */
#include "platform/services/RatingPrompt.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/foundation/URLOpener.h"
#include "platform/foundation/UserDefaults.h"

namespace services {

namespace {
constexpr double kSecondsPerDay = 24 * 60 * 60;
}

std::shared_ptr<RatingPrompt> RatingPrompt::shared() {
    static const auto prompt =
        create(foundation::UserDefaults::standardUserDefaults(), foundation::wallTimeNow);
    return prompt;
}

std::shared_ptr<RatingPrompt> RatingPrompt::create(foundation::UserDefaults& defaults, Now now) {
    return std::shared_ptr<RatingPrompt>(new RatingPrompt(defaults, std::move(now)));
}

void RatingPrompt::configure(Configuration configuration) {
    foundation::assertMainThread();
    configuration_ = std::move(configuration);
    countUseAndMaybePrompt();
}

void RatingPrompt::recordUse() {
    foundation::assertMainThread();
    countUseAndMaybePrompt();
}

void RatingPrompt::countUseAndMaybePrompt() {
    // The first-use date is written only once, so daysUntilPrompt is always measured from the very
    // first use.
    if (!defaults_.hasValueForKey(kFirstUseDateKey)) defaults_.setDouble(kFirstUseDateKey, now_());
    defaults_.setInteger(kUseCountKey, defaults_.integerForKey(kUseCountKey) + 1);
    defaults_.synchronize();
    if (!shouldPrompt()) return;
    // The weak pointer lets the prompt be destroyed before the task runs. The check is repeated
    // because an earlier queued task may already have put an alert up.
    foundation::dispatch::mainQueue().async([weak = weak_from_this()] {
        if (auto self = weak.lock(); self && self->shouldPrompt()) self->showPrompt();
    });
}

bool RatingPrompt::shouldPrompt() const {
    // An alert already on screen blocks a second one.
    if (configuration_.reviewURL.empty() || alert_) return false;
    if (defaults_.boolForKey(kDeclinedKey) || defaults_.boolForKey(kRatedKey)) return false;
    if (defaults_.integerForKey(kUseCountKey) < configuration_.usesUntilPrompt) return false;
    const double now = now_();
    // For example, with daysUntilPrompt 3 and the first use two days ago, 172800 is less than
    // 259200 seconds, so there is no prompt yet.
    if (now - defaults_.doubleForKey(kFirstUseDateKey) < configuration_.daysUntilPrompt * kSecondsPerDay)
        return false;
    // The reminder check applies only once a reminder date exists. remindPeriodDays is then
    // counted from that date.
    if (defaults_.hasValueForKey(kReminderDateKey) &&
        now - defaults_.doubleForKey(kReminderDateKey) < configuration_.remindPeriodDays * kSecondsPerDay)
        return false;
    return true;
}

void RatingPrompt::showPrompt() {
    const std::string& name = configuration_.applicationName;
    // The prompt is its own delegate. "No, Thanks" is the cancel button, and the two other titles
    // follow it in the order of the Button values.
    alert_ = ui::AlertView::create(
        foundation::format(foundation::localizedString("Enjoying %@?"), name),
        foundation::format(foundation::localizedString(
                               "Would you take a moment to rate %@? It helps others find it. Thank you!"),
                           name),
        weak_from_this(), foundation::localizedString("No, Thanks"),
        {foundation::format(foundation::localizedString("Rate %@"), name),
         foundation::localizedString("Remind Me Later")});
    alert_->show();
}

void RatingPrompt::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    // Cleared first, so shouldPrompt can allow a later prompt once the reminder period has passed.
    alert_.reset();
    switch (index) {
        case Rate:
            if (foundation::openURL(configuration_.reviewURL)) {
                defaults_.setBool(kRatedKey, true);
                break;
            }
            // Nothing opened the page (no browser here), so nothing was rated: the user is told, and
            // asked again after the remind period, as if they had chosen to be reminded.
            defaults_.setDouble(kReminderDateKey, now_());
            ui::AlertView::create(foundation::localizedString("Error"),
                                  foundation::localizedString("The page cannot be opened."), {},
                                  foundation::localizedString("OK"))
                ->show();
            break;
        case RemindLater:
            defaults_.setDouble(kReminderDateKey, now_());
            break;
        // Any other index, the cancel button included, counts as declined and stops all further
        // prompts.
        default:
            defaults_.setBool(kDeclinedKey, true);
            break;
    }
    defaults_.synchronize();
}

}  // namespace services
