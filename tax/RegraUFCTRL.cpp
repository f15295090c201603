/*
 * Wraps the DAO so each call runs inside Protege_Generico under this class's name. It keeps the
 * keys and answers of Find alive for the controller's lifetime, so the raw pointers it returns
 * stay valid until it is destroyed.
 */
#include "tax/RegraUFCTRL.h"

#include <exception>
#include <utility>

#include "framework/GenericException.h"

namespace {

const QString kClasseRegraUFCTRL = QStringLiteral("TRegraUFCTRL");

}  // namespace

TRegraUFCTRL::TRegraUFCTRL(int canal) : canal_(static_cast<std::uint8_t>(canal)) {
    Protege_Generico(kClasseRegraUFCTRL, "Create", [&] { dao_ = std::make_unique<TRegraUFDAO>(canal); });
}

TRegraUFCTRL::~TRegraUFCTRL() = default;

TRegraUF* TRegraUFCTRL::Find(std::unique_ptr<TRegraUF> chave) {
    return Protege_Generico(kClasseRegraUFCTRL, "Find", [&]() -> TRegraUF* {
        if (!chave) throw Exception(QStringLiteral("Chave da regra não informada"));
        // k refers to the heap object, not to the vector slot, so it stays valid when the next
        // emplace_back reallocates.
        const TRegraUF& k = *objetos_.emplace_back(std::move(chave));
        // The rule is kept even when absent, as the list of what Find answered.
        return objetos_.emplace_back(dao_->Find(k)).get();
    });
}

bool TRegraUFCTRL::IsIcmsRetAntByUF(const QString& uf) {
    return Protege_Generico(kClasseRegraUFCTRL, "IsIcmsRetAntByUF",
                            [&] { return dao_->IsIcmsRetAntByUF(uf); });
}
