/*
 * Builds the storage key of a note from the header of its family and renders it as one
 * pipe-separated text. Each factory fixes the base operation and decides whether a supplier is
 * kept.
 */
#include "fiscal/ChaveNotaFiscal.h"

#include <QStringList>

#include "documents/uClass_Compra.h"

TChaveNotaFiscal TChaveNotaFiscal::Venda(const TReg_ChaveVenda& capa) {
    return {capa.FG, capa.Nota, TTiposNotaVenda::Get_NumTipo(capa.Operacao), 0, capa.Serie, 0};
}

TChaveNotaFiscal TChaveNotaFiscal::Compra(const TReg_ChaveCompra& capa) {
    // The series passes through TClass_Compra::Formata_Serie with the header's type, so it matches
    // how purchase headers store it.
    return {capa.FG,
            capa.Nota,
            TTiposNotaCompra::Get_NumTipo(capa.Tipo),
            capa.Fornecedor,
            TClass_Compra::Formata_Serie(capa.Tipo, capa.Serie),
            1};
}

TChaveNotaFiscal TChaveNotaFiscal::Transferencia(const TReg_ChaveTransf& capa) {
    return {capa.FG, capa.Nota, TTiposNotaTransf::Get_NumTipo(capa.Tipo), 0, capa.Serie, 2};
}

TChaveNotaFiscal TChaveNotaFiscal::Complementar(const TReg_ChaveNFeComplementar& chave) {
    // The recipient code is narrowed to 32 bits to fill the supplier slot.
    return {chave.FG,
            chave.Nota,
            TTiposNotaNFeCompl::Get_NumTipo(chave.Operacao),
            static_cast<std::int32_t>(chave.CodCliForn),
            chave.Serie,
            3};
}

QString TChaveNotaFiscal::Texto() const {
    // For example, branch 1, note 123, type 5, no supplier, series "1" on the sale side gives
    // "1|123|5|0|1|0".
    return QStringList{QString::number(FG),
                       QString::number(Nota),
                       QString::number(Tipo),
                       QString::number(Fornecedor),
                       Serie,
                       QString::number(BaseOper)}
        .join(QLatin1Char('|'));
}
