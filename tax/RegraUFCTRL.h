#pragma once
// Entry point of the state tax rules. The controller owns every key handed to Find and every rule
// it returned; they live until the controller is destroyed.

#include <QString>
#include <memory>
#include <vector>

#include "tax/RegraUF.h"
#include "tax/RegraUFDAO.h"

class TRegraUFCTRL {
public:
    explicit TRegraUFCTRL(int canal);
    ~TRegraUFCTRL();
    TRegraUFCTRL(const TRegraUFCTRL&) = delete;
    TRegraUFCTRL& operator=(const TRegraUFCTRL&) = delete;

    // The rule of the key's state and regime, or null when the state has none for the regime.
    TRegraUF* Find(std::unique_ptr<TRegraUF> chave);
    bool IsIcmsRetAntByUF(const QString& uf);

private:
    std::uint8_t canal_;
    std::unique_ptr<TRegraUFDAO> dao_;
    std::vector<std::unique_ptr<TRegraUF>> objetos_;
};
