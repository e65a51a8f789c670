#pragma once
// The hardware keys: the desktop's direction pad is the arrow keys, the four buttons Z, X, C and Return.
// A gamepad delivers the same virtual-key codes (the platform maps it).

#include "drawkit/GapiTypes.h"

class CGapiInput {
  public:
    HRESULT OpenInput();
    HRESULT CloseInput();
    bool IsOpen() const { return open_; }
    // Fills the key list; works whether or not input is open.
    HRESULT GetKeyList(GapiKeyList* list) const;
    static GapiKeyList DefaultKeyList();

  private:
    bool open_ = false;
};
