#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/controllers/AlertView.h"

namespace foundation {
class UserDefaults;
}

namespace services {

// Asks the user, once they have used the application for a while, to rate it in the store. Uses and
// dates are counted in the user defaults, so they add up across launches. Main thread only.
class RatingPrompt : public ui::AlertViewDelegate, public std::enable_shared_from_this<RatingPrompt> {
public:
    struct Configuration {
        // The store's review page; with none there is nothing to rate and the prompt never shows.
        std::string reviewURL;
        double daysUntilPrompt = 3.0;
        int usesUntilPrompt = 3;
        double remindPeriodDays = 2.0;
        std::string applicationName;
    };
    // Seconds since the Unix epoch; tests give the manual clock's time.
    using Now = std::function<double()>;

    // Buttons of the prompt, in alert order: the cancel button first.
    enum Button { NoThanks = 0, Rate = 1, RemindLater = 2 };

    // The application's prompt, counting in the standard user defaults.
    static std::shared_ptr<RatingPrompt> shared();
    static std::shared_ptr<RatingPrompt> create(foundation::UserDefaults& defaults, Now now);

    // Takes the parameters and counts this launch as a use; when the prompt is due it shows on the next
    // turn of the main queue, after the launch has finished setting up its screens.
    void configure(Configuration configuration);
    // Another use, for a return to the foreground.
    void recordUse();

    bool shouldPrompt() const;
    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The user-defaults keys.
    static constexpr const char* kFirstUseDateKey = "RatingPromptFirstUseDate";
    static constexpr const char* kUseCountKey = "RatingPromptUseCount";
    static constexpr const char* kReminderDateKey = "RatingPromptReminderDate";
    static constexpr const char* kDeclinedKey = "RatingPromptDeclined";
    static constexpr const char* kRatedKey = "RatingPromptRated";

private:
    RatingPrompt(foundation::UserDefaults& defaults, Now now) : defaults_(defaults), now_(std::move(now)) {}
    void countUseAndMaybePrompt();
    void showPrompt();

    foundation::UserDefaults& defaults_;
    Now now_;
    Configuration configuration_;
    std::shared_ptr<ui::AlertView> alert_;
};

}  // namespace services
