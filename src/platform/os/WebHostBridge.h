#pragma once
// The browser's side of the share intent: the page's share sheet (Web Share API) where the
// browser has one, else the text goes to the clipboard and a toast says so.
#include "platform/os/FrameworkModel.h"

namespace dune {

class WebHostBridge : public FrameworkModel {
public:
    explicit WebHostBridge(Engine& engine) : engine_(engine) {}

protected:
    void deliver(const IntentModel& intent) override;

private:
    Engine& engine_;
};

}  // namespace dune
