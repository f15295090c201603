/*
 * Records and reads the settlement movements between branches in cpatrfreq, one row per branch,
 * number and origin. Lancar_Movimento_TransfReq validates a movement, probes Consultar until it
 * finds a free number, and inserts the row. Consultar and Consultar_ByNota_Req load the found row
 * into movto_. Alterar_Lcto_Movto_TransfReq writes changes only against that loaded movement, so a
 * successful read of the same key must come first. Set_Vinculo_TrfRes updates the link by key
 * alone and leaves movto_ untouched.
 */
#include "documents/uClass_MovtoTransfReq.h"

#include <QDateTime>

#include "documents/uClass_Compra.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

QString faltaInformar(const QString& rotulo) {
    return QStringLiteral("Falta informar %1").arg(rotulo);
}

QString campoInvalido(const QString& rotulo) {
    return QStringLiteral("O campo %1 esta inválido. Informe uma senha válida").arg(rotulo);
}

// The movement's columns kept as the record holds them; the key, the origin and the settlement
// are written and read apart. A number that is not one reads as 0.
using MapaLinha::Forma;
using MapaLinha::SeNaoNumero;
using MovtoR = TReg_CPATRFREQ;
const MapaLinha::Tabela<MovtoR> kMovto{
    "cpatrfreq",
    {{"cpa_dt_emissao", "dtemissao", Forma::Data, &MovtoR::DataEmissao},
     {"cpa_nota", "nota", Forma::Inteiro, &MovtoR::Nota, SeNaoNumero{0}},
     {"cpa_tipo", "tipo", Forma::Inteiro, &MovtoR::Tipo, SeNaoNumero{0}},
     {"cpa_cod_forn_req", "codforn", Forma::Inteiro, &MovtoR::FornecedorReq, SeNaoNumero{0}},
     {"cpa_valor", "valor", Forma::Dec2, &MovtoR::Valor, SeNaoNumero{0}},
     {"cpa_fg_origem", "fgorigem", Forma::Inteiro, &MovtoR::FGOrigem, SeNaoNumero{0}},
     {"cpa_situacao", "situacao", Forma::Inteiro, &MovtoR::Situacao, SeNaoNumero{0}},
     {"cpa_vinculo", "vinculo", Forma::Texto, &MovtoR::Vinculo},
     {"cpa_serie_req", "serie", Forma::Texto, &MovtoR::SerieRequisicao}}};

// The key's branch and number, read strictly; the origin is kept as its code.
const MapaLinha::Tabela<MovtoR> kMovtoChave{
    "cpatrfreq",
    {{"cpa_fg", "fg", Forma::Inteiro, &MovtoR::FG}, {"cpa_num", "num", Forma::Texto, &MovtoR::Numero}}};
// What the settlement writes, read back as stored.
const MapaLinha::Tabela<MovtoR> kMovtoAcerto{
    "cpatrfreq",
    {{"cpa_dt_acerto", "dtacerto", Forma::Texto, &MovtoR::DataAcerto},
     {"cpa_chave_acerto", "chaveacerto", Forma::Texto, &MovtoR::ChaveAcerto}}};

// The movement's row by its key: branch, number and origin.
MapaLinha::Linha linhaMovto(const TReg_CPATRFREQ& chave) {
    // The origin is added apart because the record holds the enum and the column holds its numeric
    // code.
    MapaLinha::Linha l = MapaLinha::linha(kMovtoChave, chave);
    l.inteiro("cpa_origem_lcto", "origemlcto", TClass_MovtoTransfReq::Get_NumOrigem(chave.Origem)).chave();
    return l;
}

}  // namespace

TClass_MovtoTransfReq::TClass_MovtoTransfReq(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_MovtoTransfReq")) {}

// The origin enters as its code from Get_NumOrigem (Transferencia 0, Requisicao 1), so a transfer
// and a requisition with the same branch and number still get different key texts.
QString TClass_MovtoTransfReq::Get_ChaveMovto(const TReg_CPATRFREQ& chave) {
    return Alinha_Str(QString::number(chave.FG), 4, false) + Alinha_Str(chave.Numero, 16, false) +
           Alinha_Str(QString::number(Get_NumOrigem(chave.Origem)), 2, false);
}

// Returns the first missing field's message, or an empty string when the movement may be inserted.
// A value equal to or below the default Currency is refused.
QString TClass_MovtoTransfReq::Valida_Informacao(const TReg_CPATRFREQ& movto) const {
    if (movto.FG <= 0) return faltaInformar(QStringLiteral("FILIAL"));
    if (movto.Nota <= 0) return faltaInformar(QStringLiteral("NUMERO NOTA"));
    if (movto.Valor <= Currency()) return faltaInformar(QStringLiteral("VALOR NOTA"));
    return QString();
}

void TClass_MovtoTransfReq::Lancar_Movimento_TransfReq(TReg_CPATRFREQ& movto, QString& status) {
    Protege(QStringLiteral("Lancar_Movimento_TransfReq"), [&] {
        status = Valida_Informacao(movto);
        if (!status.isEmpty()) return;
        // Once validation passes, the status holds the default error until the last step clears
        // it, so any earlier exit is reported as a failure.
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        TReg_CPATRFREQ livre = movto;
        QString st;
        // Consultar returns kEof only for a valid key with no row. A taken number, or an empty one
        // that Consultar rejects, gets a fresh key from the emission date and the current time,
        // and the probe repeats. Each probe that finds a row also loads it into movto_.
        for (Consultar(livre, st); st != Status::kEof; Consultar(livre, st))
            livre.Numero =
                Gera_Chave_Unica(QDateTime(movto.DataEmissao, QDateTime::currentDateTime().time()));
        movto.Numero = livre.Numero;
        // A transfer whose trimmed series is longer than three characters is stored with the
        // no-series marker "--".
        if (movto.Origem == TOrigemMovtoTransfReq::Transferencia &&
            movto.SerieRequisicao.trimmed().size() > 3)
            movto.SerieRequisicao = QStringLiteral("--");
        MapaLinha::Linha l = linhaMovto(movto);
        MapaLinha::acrescenta(l, kMovto, movto);
        // The settlement date starts out null; only the settlement writes it.
        l.nulo("cpa_dt_acerto", "dtacerto").insere(Canal());
        status.clear();
    });
}

void TClass_MovtoTransfReq::Consultar(const TReg_CPATRFREQ& chave, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        // Key checks come before any SQL runs. The status stays an error text, never kEof, so
        // Lancar_Movimento_TransfReq treats an empty number as one that must be replaced.
        if (chave.FG <= 0) {
            status = campoInvalido(QStringLiteral("FILIAL"));
            return;
        }
        if (chave.Numero.trimmed().isEmpty()) {
            status = campoInvalido(QStringLiteral("NUMERO"));
            return;
        }
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral(
            "select * from cpatrfreq where cpa_fg=:fg and cpa_num=:num and cpa_origem_lcto=:origem"));
        // The values are bound in the order of the placeholders: branch, number, origin code.
        MapaLinha::Valores valores(Canal());
        valores.inteiro(chave.FG);
        valores.texto(chave.Numero);
        valores.inteiro(Get_NumOrigem(chave.Origem));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        // The key fields are copied from the request because Move_SQL_toRecord reads only the data
        // and settlement columns.
        TReg_CPATRFREQ lido;
        lido.FG = chave.FG;
        lido.Numero = chave.Numero;
        lido.Origem = chave.Origem;
        Move_SQL_toRecord(lido);
        // movto_ is replaced only when a row was found. A miss or a rejected key leaves the
        // previous movement loaded.
        movto_ = lido;
        status.clear();
    });
}

void TClass_MovtoTransfReq::Consultar_ByNota_Req(int filial, int nota, int tipo, int fornecedor,
                                                 const QString& serie, QString& status) {
    Protege(QStringLiteral("Consultar_ByNota_Req"), [&] {
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        Envia_SQL(QStringLiteral(
            "select * from cpatrfreq where cpa_fg=:fg and cpa_origem_lcto=:origem and cpa_nota=:nota "
            "and cpa_tipo=:tipo and cpa_cod_forn_req=:forn and cpa_serie_req=:serie"));
        MapaLinha::Valores valores(Canal());
        valores.inteiro(filial);
        // The origin is always the requisition. Note, type and supplier are bound as text.
        valores.inteiro(Get_NumOrigem(TOrigemMovtoTransfReq::Requisicao));
        valores.texto(QString::number(nota));
        valores.texto(QString::number(tipo));
        valores.texto(QString::number(fornecedor));
        // The series is normalised by the purchase rules for the operation that the type code maps
        // to, so it matches the way the entry note stored it.
        valores.texto(TClass_Compra::Formata_Serie(TClass_Compra::Get_Operacao_ByNumTipo(tipo), serie));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_CPATRFREQ lido;
        // The caller does not know the number, so branch and number come from the row itself.
        MapaLinha::le(Canal(), kMovtoChave, lido, MapaLinha::Leitura::Estrita);
        lido.Origem = TOrigemMovtoTransfReq::Requisicao;
        Move_SQL_toRecord(lido);
        movto_ = lido;
        status.clear();
    });
}

void TClass_MovtoTransfReq::Move_SQL_toRecord(TReg_CPATRFREQ& m) {
    Protege(QStringLiteral("Move_SQL_toRecord"), [&] {
        // Both tables leave the key fields untouched. Callers set branch, number and origin before
        // or after this call.
        MapaLinha::le(Canal(), kMovto, m, MapaLinha::Leitura::Branda);
        MapaLinha::le(Canal(), kMovtoAcerto, m, MapaLinha::Leitura::Branda);
    });
}

void TClass_MovtoTransfReq::Alterar_Lcto_Movto_TransfReq(const TReg_CPATRFREQ& movto, QString& status) {
    Protege(QStringLiteral("Alterar_Lcto_Movto_TransfReq"), [&] {
        status = Status::kErroDefault;
        if (movto.FG <= 0) {
            status = faltaInformar(QStringLiteral("FILIAL"));
            return;
        }
        if (movto.Numero.trimmed().isEmpty()) {
            status = faltaInformar(QStringLiteral("SEQUENCIA"));
            return;
        }
        // The given key must match the movement last loaded by Consultar or Consultar_ByNota_Req.
        // Otherwise nothing is written.
        if (movto.FG != movto_.FG || movto.Numero != movto_.Numero || movto.Origem != movto_.Origem) {
            status =
                QStringLiteral(
                    "Chave do Registro %1/%2/%3[FILIAL/NUMERO/ORIGEM] autal , difere do informado atualmente")
                    .arg(movto.FG)
                    .arg(movto_.Numero)
                    .arg(Get_NumOrigem(movto.Origem));
            return;
        }
        Valida_Tabela(Canal());
        // Only what changed from the movement read is written.
        MapaLinha::Linha l = linhaMovto(movto_);
        // Each column is flagged as changed only when it differs from the loaded movement, and
        // atualizaMudadas writes only the flagged ones.
        l.inteiro("cpa_tipo", "cpa_tipo", movto.Tipo)
            .mudou(movto.Tipo != movto_.Tipo)
            .texto("cpa_vinculo", "cpa_vinculo", movto.Vinculo)
            .mudou(movto.Vinculo != movto_.Vinculo);
        l.atualizaMudadas(Canal());
        // movto_ is updated so that a later call compares against what is now stored.
        movto_.Tipo = movto.Tipo;
        movto_.Vinculo = movto.Vinculo;
        status.clear();
    });
}

void TClass_MovtoTransfReq::Set_Vinculo_TrfRes(const TReg_CPATRFREQ& chave, const QString& vinculo,
                                               QString& status) {
    Protege(QStringLiteral("Set_Vinculo_TrfRes"), [&] {
        status = Status::kErroDefault;
        if (chave.FG <= 0)
            status = faltaInformar(QStringLiteral("FILIAL"));
        else if (chave.Numero.trimmed().isEmpty())
            status = faltaInformar(QStringLiteral("SEQUENCIA"));
        else if (vinculo.trimmed().isEmpty())
            status = faltaInformar(QStringLiteral("VINCULO TRANSFERENCIA/REQUISIÇÃO"));
        // Still holding the default error means every check passed. Each failed check replaces it
        // with its own message, and only the first failure is reported.
        if (status != Status::kErroDefault) return;
        Valida_Tabela(Canal());
        // The row is not read first and movto_ is not updated. A movement loaded earlier keeps its
        // old link in memory.
        linhaMovto(chave).texto("cpa_vinculo", "vinculo", vinculo).atualiza(Canal());
        status.clear();
    });
}
