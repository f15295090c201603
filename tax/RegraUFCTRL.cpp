#include "tax/RegraUFCTRL.h"

#include <exception>
#include <utility>

#include "framework/GenericException.h"

namespace {

template <typename F>
decltype(auto) protege(const char* metodo, F&& corpo) {
    return Protege_Generico(QStringLiteral("TRegraUFCTRL"), QString::fromLatin1(metodo),
                            std::forward<F>(corpo));
}

}  // namespace

TRegraUFCTRL::TRegraUFCTRL(int canal) : canal_(static_cast<std::uint8_t>(canal)) {
    protege("Create", [&] { dao_ = std::make_unique<TRegraUFDAO>(canal); });
}

TRegraUFCTRL::~TRegraUFCTRL() = default;

TRegraUF* TRegraUFCTRL::Find(std::unique_ptr<TRegraUF> chave) {
    return protege("Find", [&]() -> TRegraUF* {
        if (!chave) throw Exception(QStringLiteral("Chave da regra não informada"));
        const TRegraUF& k = *objetos_.emplace_back(std::move(chave));
        // The rule is kept even when absent, as the list of what Find answered.
        return objetos_.emplace_back(dao_->Find(k)).get();
    });
}

bool TRegraUFCTRL::IsIcmsRetAntByUF(const QString& uf) {
    return protege("IsIcmsRetAntByUF", [&] { return dao_->IsIcmsRetAntByUF(uf); });
}
