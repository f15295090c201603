/*
 * Works out the PIS/COFINS that a returned line gives back from the sale it returns. The object
 * owns a TClass_Venda, and Carregar uses it to load the sale's note items and tax rows, keeping
 * the items in itens_ under the sale's key. Repeated calls for the same sale reuse that load. For
 * each returned line, Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem finds the sold item, fetches
 * its tax row by sequence and scales the values by returned over sold quantity. Historico only
 * formats text and needs nothing loaded.
 */
#include "documents/uClass_Venda_Devolucao.h"

#include "framework/DateUtil.h"
#include "framework/GenericException.h"

namespace {

Currency centavos(Currency v) {
    // Rounds to two decimal places, so every share and tax value ends up in whole cents.
    return Arredonda_Casas(2, v);
}

// The share of a sale amount that `devolvida` of `vendida` units give back (the whole amount when
// nothing was sold, so that nothing is divided by 0).
Currency proporcao(Currency valor, std::int32_t devolvida, std::int32_t vendida) {
    if (vendida == 0) return valor;
    // Multiplies before dividing so precision is not lost early. For example, 10.00 with 1 of 3
    // units returned gives 10.00 * 1 / 3 = 3.333…, which rounds to 3.33.
    return centavos(valor * static_cast<std::int64_t>(devolvida) / static_cast<std::int64_t>(vendida));
}

QString chaveVenda(const TReg_CapaVenda& v) {
    return TClass_Venda::Get_ChaveNota(v);
}

}  // namespace

TDevolucaoPISCOFINS::TDevolucaoPISCOFINS(int canal) : venda_(std::make_unique<TClass_Venda>(canal)) {}

TDevolucaoPISCOFINS::~TDevolucaoPISCOFINS() = default;

int TDevolucaoPISCOFINS::Localizar_ItemVenda(const std::vector<TReg_ItemVenda>& itens,
                                             const TItemDevolvido& item) {
    // The default SequenciaVenda of -1, and also 0, count as unknown. Only then does the first
    // item of the same product match.
    const bool porSequencia = item.SequenciaVenda > 0;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        const TReg_ItemVenda& v = itens[i];
        if (v.Produto != item.Produto) continue;
        // When the sequence is known, the product must also match. A sequence that carries another
        // product is skipped, and the search goes on.
        if (!porSequencia || v.Sequencia == item.SequenciaVenda) return static_cast<int>(i);
    }
    return -1;
}

QString TDevolucaoPISCOFINS::Carregar(const TReg_CapaVenda& venda) {
    const QString chave = chaveVenda(venda);
    // If the sale is already loaded, this returns "" without touching the database. The lines of
    // one return therefore share a single load.
    if (chave == chaveCarregada_) return QString();
    // The key is cleared before loading. If either load fails, nothing counts as loaded, and the
    // next call tries again.
    chaveCarregada_.clear();
    itens_.clear();
    const TReg_ChaveNotaTipo nota = TClass_Venda::Get_ChaveNotaTipo_ByCapa(venda);
    QString status = venda_->Carregar_Lista_ItensNF(nota, false, false, false, 0);
    if (!status.isEmpty()) return status;
    status = venda_->Carregar_Lista_InfoImposto_ByNota(nota);
    if (!status.isEmpty()) return status;
    // Copies only the items. The tax rows stay in venda_, where Get_InfoTributo_BySeqItem later
    // finds them by sequence.
    for (int i = 0; i < venda_->Get_QtdeItensNF(); ++i) itens_.push_back(venda_->Get_ItemNF(i));
    // The key is recorded only after both the items and the tax rows have loaded.
    chaveCarregada_ = chave;
    return QString();
}

QString TDevolucaoPISCOFINS::Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem(const TReg_CapaVenda& venda,
                                                                           const TItemDevolvido& item,
                                                                           TReg_ESTLCT4v& ajuste) {
    return Protege_ComPrefixo(
        QStringLiteral("Erro em Get_Valores_Devolucao_PIS_COFINS_BY_NF_Origem"), [&]() -> QString {
            QString status = Carregar(venda);
            if (!status.isEmpty()) return status;
            const int i = Localizar_ItemVenda(itens_, item);
            // No sold item matches, so the caller gets "<.EOF.>" and `ajuste` is left untouched.
            if (i < 0) return Status::kEof;
            const TReg_ItemVenda& vendido = itens_[static_cast<std::size_t>(i)];
            TReg_ESTLCT3v imposto;
            status = venda_->Get_InfoTributo_BySeqItem(vendido.Sequencia, imposto);
            if (!status.isEmpty()) return status;
            // Scales any sale value by returned over sold quantity. When the sold quantity is 0,
            // the whole value is kept.
            const auto parte = [&](Currency v) { return proporcao(v, item.Quantidade, vendido.Quantidade); };
            // The values as the sale charged them, then the share that comes back.
            const auto valor = [](Currency base, Currency aliquota) {
                // Tax at a percentage rate, in cents. For example, a base of 100.00 at 1.65 gives
                // 1.65.
                return centavos(base * aliquota / Currency::fromInteger(100));
            };
            // The share of the sold line's net value. For example, a total of 30.00 with 3.00
            // discount, 3 sold and 1 returned gives 27.00 / 3 = 9.00.
            const Currency base = parte(vendido.ValorTotal - vendido.ValorDesconto);
            ajuste.ValorLiquido = base;
            ajuste.BasePIS = base;
            ajuste.AliqPIS = imposto.AliqPIS;
            ajuste.CSTPIS = static_cast<std::uint8_t>(imposto.CSTPIS);
            // The PIS value comes from the sale's own PIS base and rate, scaled afterwards. It is
            // not recomputed from the returned base written above.
            ajuste.AjustePIS = parte(valor(imposto.BasePIS, imposto.AliqPIS));
            ajuste.BaseCOFINS = base;
            ajuste.AliqCOFINS = imposto.AliqCOFINS;
            ajuste.CSTCOFINS = static_cast<std::uint8_t>(imposto.CSTCOFINS);
            ajuste.AjusteCOFINS = parte(valor(imposto.BaseCOFINS, imposto.AliqCOFINS));
            return QString();
        });
}

QString TDevolucaoPISCOFINS::Historico(const TReg_CapaVenda& venda, const QString& nomeCliente,
                                       const TReg_CapaVenda& devolucao) {
    // A fiscal coupon is identified by ECF serial, COO and customer name. Any other operation uses
    // number, series and issue date.
    const QString vendaTexto =
        venda.Operacao == TOperacaoVenda::CupomFiscal
            ? venda.SerieECF.trimmed() + u'-' + QString::number(venda.COO) + u'-' + nomeCliente.trimmed()
            : QString::number(venda.Nota) + u'-' + venda.Serie + u'-' +
                  DateUtil::textoData(venda.DataEmissao.date());
    return QStringLiteral("Venda:") + vendaTexto + QStringLiteral(", Devolução:") +
           QString::number(devolucao.Nota) + u'-' + devolucao.Serie + u'-' +
           DateUtil::textoData(devolucao.DataEmissao.date());
}
