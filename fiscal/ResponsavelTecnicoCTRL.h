#pragma once
// The active technical responsible of the system and the active CSRT code of a state, as the
// NF-e and NFC-e notes carry them.

#include <QString>
#include <memory>

#include "fiscal/NFeRegistros.h"

class TResponsavelTecnicoCTRL {
public:
    explicit TResponsavelTecnicoCTRL(int canal) : canal_(canal) {}
    // First active row (rt_situacao 0) by rt_id, or nullptr; the controller owns the answer.
    const TReg_RespTecnico* Retrieve();

private:
    int canal_;
    std::unique_ptr<TReg_RespTecnico> atual_;
};

class TCSRTCTRL {
public:
    explicit TCSRTCTRL(int canal) : canal_(canal) {}
    // First active row of the state by csrt_id, or nullptr; the controller owns the answer.
    const TReg_CSRT* Retrieve(const QString& uf);

private:
    int canal_;
    std::unique_ptr<TReg_CSRT> atual_;
};
