#pragma once
// The Consignet payroll-credit service through its library (QuorConsignet): the branch's CONSIGNET
// settings, the sale's Consignet text and one operation of the library (1 cancels a sale). Library
// and creation problems are shown and leave the object not created; nothing is raised for them.

#include <QString>
#include <cstdint>

#include "documents/uClass_Venda.h"
#include "framework/BibliotecaDinamica.h"
#include "framework/uClass_Base.h"
#include "platform/partners/QuorFide_Marka.h"

namespace Consignet {
// The operation that cancels a sale.
inline constexpr std::uint8_t kCancelamento = 1;
}  // namespace Consignet

class TClass_Consignet : public TClass_Base {
public:
    explicit TClass_Consignet(int canal);
    ~TClass_Consignet() override;

    bool isCriado() const { return criado_; }
    // The sale's Consignet text cut to `tamanho`; false when the sale did not use the service.
    static bool Consulta_InfoVenda(int canal, const TReg_ChaveNotaVenda& chave, int tamanho, QString& info);
    bool Get_InfoVenda(const TReg_ChaveNotaVenda& chave, QString& info, int tamanho);
    // Fills user and password digest and calls the library. Status "" when the reply's code is
    // "0", else the reply's message; left as it was when the object is not created.
    void ExecutarOperacao(std::uint8_t operacao, TReg_RequisicaoConsignet& requisicao,
                          TReg_RetornoConsignet& retorno, QString& status);
    void Msg(const QString& texto, const QString& titulo) const;

private:
    void Criar();
    void Carregar_Configuracao();
    void Liberar();

    TBibliotecaDinamica biblioteca_;
    bool criado_ = false;
    QString usuario_;
    QString senhaMD5_;
};
