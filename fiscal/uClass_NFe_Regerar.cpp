// The stored NF-e record of a note and back: the record key of a note of each side, and the XML of
// a stored record built again by the builder of its side (for the e-mail and the DANFE of a record
// stored without its XML).

#include "documents/uClass_Compra.h"
#include "documents/uClass_Venda.h"
#include "fiscal/uClass_NFe.h"
#include "fiscal/uClass_NFeComplementar.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "masterdata/ChaveNFeComplementar.h"
#include "masterdata/RegistrosNota.h"
#include "platform/host/dk_cmyf.h"

namespace {

void chaveRegistro(std::int32_t fg, std::int32_t nota, int tipo, const QString& serie, std::uint8_t base,
                   TReg_NFELCT& chave) {
    chave.lct_fg = fg;
    chave.lct_nota = nota;
    chave.lct_tipo = tipo;
    chave.lct_serie = serie;
    chave.lct_base_oper = base;
}

}  // namespace

void TClass_NFe::Get_ChaveNFELCT_Compra(const TReg_ChaveCompra& nota, TReg_NFELCT& chave) {
    chaveRegistro(nota.FG, nota.Nota, TTiposNotaCompra::Get_NumTipo(nota.Tipo), nota.Serie, 1, chave);
}

void TClass_NFe::Get_ChaveNFELCT_Transferencia(const TReg_ChaveTransf& nota, TReg_NFELCT& chave) {
    chaveRegistro(nota.FG, nota.Nota, TTiposNotaTransf::Get_NumTipo(nota.Tipo), nota.Serie, 2, chave);
}

void TClass_NFe::GerarNota_ByNFELCT(const TReg_NFELCT& reg, TReg_RetornoXML& retorno, bool validar,
                                    std::uint8_t presenca, std::uint8_t posEntrega, QString& status) {
    status = Status::kErroDefault;
    switch (reg.lct_base_oper) {
        case 0: {
            // The record keeps the note's low 32 bits; the options are those the issue used.
            TReg_ChaveNotaVenda chave;
            chave.FG = reg.lct_fg;
            chave.Operacao = TTiposNotaVenda::Get_Operacao_ByNumTipo(reg.lct_tipo);
            chave.Nota = static_cast<std::uint32_t>(reg.lct_nota);
            chave.Serie = reg.lct_serie;
            GerarNota(chave, reg, retorno, validar ? 1 : 0, presenca, 4, 0, posEntrega, 0, QString(), status);
            break;
        }
        case 1: {
            // The supplier is not part of the record's key: the record names it. The side is part of
            // the condition, so that a note of another side with the same number is never taken.
            const int c = Get_TabelaAux();
            bool achou = false;
            QString fornecedor;
            Protege(QStringLiteral("GerarNota_ByNFELCT"), [&] {
                Envia_SQL(QStringLiteral(
                    "select lct_cod_destinatario from nfelct where lct_fg=:fg and lct_nota=:nota and "
                    "lct_tipo=:tipo and lct_serie=:serie and lct_base_oper=:base"));
                MapaLinha::Valores v(c);
                v.inteiro(reg.lct_fg);
                v.inteiro(reg.lct_nota);
                v.inteiro(reg.lct_tipo);
                v.texto(reg.lct_serie);
                v.inteiro(1);
                Exec_SQL(c, EXEC_ABRIR);
                achou = !Exec_SQL(c, EXEC_EOF);
                if (achou) fornecedor = LeituraCampos::Texto(c, "lct_cod_destinatario");
            });
            if (!achou) {
                status = QStringLiteral(
                    "Erro ao consultar informações da nota fiscal, informações não localizadas");
                break;
            }
            TReg_ChaveCompra chave;
            chave.FG = reg.lct_fg;
            chave.Nota = reg.lct_nota;
            chave.Fornecedor = fornecedor.trimmed().toInt();
            chave.Tipo = TTiposNotaCompra::Get_Operacao_ByNumTipo(reg.lct_tipo);
            chave.Serie = reg.lct_serie;
            GerarNota(chave, reg, retorno, validar, true, false, status);
            break;
        }
        case 2: {
            TReg_ChaveTransf chave;
            chave.FG = reg.lct_fg;
            chave.Nota = reg.lct_nota;
            chave.Tipo = TTiposNotaTransf::Get_Oper_ByTipo(reg.lct_tipo);
            chave.Serie = reg.lct_serie;
            GerarNota(chave, reg, retorno, validar, true, status);
            break;
        }
        case 3: {
            TReg_ChaveNFeComplementar chave;
            TClass_NFeComplementar::Limpa_Chave(chave);
            chave.FG = reg.lct_fg;
            chave.Operacao = static_cast<std::uint8_t>(TClass_NFeComplementar::Get_NumTipo(reg.lct_tipo));
            chave.Nota = reg.lct_nota;
            chave.Serie = reg.lct_serie;
            GerarNota(chave, reg, retorno, validar, true, status);
            break;
        }
        default:
            break;
    }
}
