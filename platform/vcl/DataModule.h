// TDataModule: a container of non-visual components (settings, timers, actions) without a
// window of its own.
#pragma once

#include "platform/vcl/Component.h"

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner);
    ~TDataModule() override;
};
