#pragma once
// The taxes of an item on the notes without interstate rules of their own: paper notes, NFC-e, SAT
// coupon, fiscal-printer coupon and NFS-e.

#include "tax/TipoDeNotaInterface.h"

class TCalculaImpostoPadrao : public TCalculoImposto {
public:
    using TCalculoImposto::TCalculoImposto;

    MRQ_PASSOS_CALCULO_OVERRIDE

    Currency Base;
};
