#include "platform/vcl/Action.h"

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() = default;

bool TBasicAction::Execute()
{
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

TAction::TAction(TComponent* owner) : TBasicAction(owner) {}

TAction::~TAction() = default;

bool TAction::Execute() { return Enabled && TBasicAction::Execute(); }
