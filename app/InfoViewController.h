#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/MailComposeViewController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/controls/TableView.h"

namespace ui {
class BarButtonItem;
class Switch;
}  // namespace ui

class InfoViewController;

class InfoViewControllerDelegate {
public:
    virtual ~InfoViewControllerDelegate() = default;
    // The owner closes the screen.
    virtual void infoViewControllerDidDoneButtonTouched(InfoViewController& info,
                                                        ui::BarButtonItem& sender) = 0;
};

// The settings and information screen: the photo-library option, links to rate the application,
// tell a friend and visit its social page, the maker's other applications, mail to the developer
// and the version. Openers show it in a navigation controller as a form sheet that flips in.
// Main thread only.
class InfoViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public services::MailComposeViewControllerDelegate {
    TN_OBJECT(InfoViewController, ui::ViewController);

public:
    static std::shared_ptr<InfoViewController> create();
    static std::shared_ptr<InfoViewController> createWithNibName(std::string nibName);

    std::shared_ptr<InfoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<InfoViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Switch>& saveIntoPhotoAlbumSwitch() const { return saveIntoPhotoAlbumSwitch_; }
    bool firstViewWill() const { return firstViewWill_; }

    void doneItemTouched(ui::BarButtonItem& sender);
    void saveIntoPhotoAlbumSwitchValueChanged();
    void openTellFriends();
    void openEmailToDeveloper();
    void openMoreApps();

    // ui::ViewController
    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    bool shouldAutorotate() const override { return true; }
    uint32_t supportedInterfaceOrientations() const override;

    // ui::TableViewDataSource
    int numberOfSectionsInTableView(ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView& table, int section) override;
    // ui::TableViewDelegate
    std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView&, int) override {
        return nullptr;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // services::MailComposeViewControllerDelegate
    void mailComposeControllerDidFinishWithResult(services::MailComposeViewController& controller,
                                                  services::MailComposeResult result,
                                                  const foundation::ErrorPtr& error) override;

    // The mail template "tell_a_friend" of type "html" among the resources, or "" when there is none.
    virtual std::string tellAFriendTemplatePath() const;

    static constexpr const char* kCellIdentifier = "InfoViewCell";
    static constexpr const char* kMoreAppsIdentifier = "glimora";

protected:
    explicit InfoViewController(std::string nibName) : ui::ViewController(std::move(nibName)) {}

private:
    bool firstViewWill_ = false;
    std::weak_ptr<InfoViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Switch> saveIntoPhotoAlbumSwitch_;
};
