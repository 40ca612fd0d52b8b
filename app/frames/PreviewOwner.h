// What the preview frame asks of the window that holds it: the program's state, its commands
// and settings, and the actions whose state follows the preview.
#pragma once

#include <cstdint>
#include <string>

class TAction;

// The enabled states the preview gives the page, zoom and auto-scroll actions.
struct TPreviewActionStates {
    bool prevPage = false;
    bool nextPage = false;
    bool zoom = false;        // zoom in/out, fit to page/width
    bool autoScroll = false;  // auto-scroll switch, faster, slower
    std::string autoScrollCaption;  // "Switch On" or "Switch Off"
};

class IPreviewOwner {
public:
    virtual bool IsClosing() const = 0;
    virtual void AddFiles() = 0;
    // Opens the web page of a setting ("UserGuidesUrl", "OnlineHelpPageUrl").
    virtual void OpenUrl(const std::string& settingName) = 0;
    // The user watermark of the format settings, empty when it is off.
    virtual std::string BuildUserWatermarkXml() = 0;
    // The overall progress of the running job, in millionths.
    virtual int32_t LastProgress() const = 0;
    virtual void WriteShowWelcomePage(bool show) = 0;
    virtual void UpdateActions(const TPreviewActionStates& states) = 0;
    // The application's action of that name, which the preview's menu items run; null when the
    // holder has none (the item then runs the preview's own command, or nothing).
    virtual TAction* FindAction(const std::string& name) const { return nullptr; }

protected:
    ~IPreviewOwner() = default;
};
