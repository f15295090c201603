#include "transfer_screen/BalancoPerdas.h"

#include <exception>

#include "documents/uClass_Compra.h"
#include "products/uClass_Produto.h"

namespace {

// The count's rows are read on the lot channel, as the lot step reads the counted lots.
constexpr int kCanalBalanco = 4;
constexpr std::uint8_t kProgramaTela = 0;
constexpr std::uint8_t kObjetoProduto = 0;

}  // namespace

TBalancoPerdas::TBalancoPerdas(const TReg_ParametrosModulo& parametros, const QString& chave,
                               std::int32_t filialLogada)
    : parametros_(parametros), chave_(chave), filialLogada_(filialLogada) {}

QString TBalancoPerdas::Chave_Produtos(TClass_Balanco& balanco, TReg_PARBAL& chave) const {
    TClass_Balanco::Init_Reg_PARBAL(chave);
    QString status;
    balanco.DecodificaChavePARBAL(chave_, chave.Colaborador, chave.Sequencia, chave.IndiceNota, status);
    chave.Programa = kProgramaTela;
    chave.Objeto = kObjetoProduto;
    return status;
}

QString TBalancoPerdas::Carregar_Produtos(QList<TReg_PARBAL>& produtos) const {
    produtos.clear();
    TClass_Balanco balanco(kCanalBalanco, parametros_);
    TReg_PARBAL chave;
    QString status = Chave_Produtos(balanco, chave);
    if (status.isEmpty()) balanco.CarregarLstPARBAL(chave, status);
    for (int i = 0; status.isEmpty() && i < balanco.CountLstPARBAL(); ++i) {
        TReg_PARBAL linha;
        balanco.GetLstPARBAL(i, linha, status);
        if (status.isEmpty()) produtos.append(linha);
    }
    return status;
}

QString TBalancoPerdas::Atualizar_OperacaoProduto(const TReg_ESTLCT1c& capa,
                                                  const std::function<bool(const QString&)>& naNota,
                                                  TClass_Produto& produto) const {
    TClass_Balanco balanco(kCanalBalanco, parametros_);
    TReg_PARBAL chave;
    QString status = Chave_Produtos(balanco, chave);
    if (status.isEmpty()) balanco.CarregarLstPARBAL(chave, status);
    if (!status.isEmpty()) return status;
    // Every ledger row first: the scratch rows go only when all of them point at the note.
    for (int i = 0; i < balanco.CountLstPARBAL(); ++i) {
        TReg_PARBAL linha;
        balanco.GetLstPARBAL(i, linha, status);
        if (!status.isEmpty()) return status;
        if (!naNota(linha.CodBarra.trimmed())) continue;
        try {
            // The partner as the losses posting writes it in its own ledger rows.
            produto.Atualiza_OperacaoLancamento(
                linha.ChaveEstraz, QString::number(capa.Nota), capa.Serie, OperacaoEstoque::Perdas,
                QString::number(capa.Fornecedor).rightJustified(5, u'0'), status);
        } catch (const std::exception& e) {
            status = QString::fromUtf8(e.what());
        }
        if (!status.isEmpty())
            return QStringLiteral("Não foi possível atualizar a operação do produto:") +
                   linha.CodBarra.trimmed() + QStringLiteral("\n\r") + status;
    }
    balanco.RemoverItemPARBAL(chave, status);
    if (!status.isEmpty()) return status;
    TReg_LIGBAL ligacao;
    ligacao.BalFG = filialLogada_;
    ligacao.Colaborador = chave.Colaborador;
    ligacao.Sequencia = chave.Sequencia;
    ligacao.LctFG = capa.FG;
    ligacao.Operacao = capa.Tipo;
    ligacao.Nota = capa.Nota;
    ligacao.CodForn = capa.Fornecedor;
    ligacao.Serie = capa.Serie;
    balanco.LancarLIGBAL(ligacao, status);
    return status;
}
