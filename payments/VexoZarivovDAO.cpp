/*
 * Reads the card administrator's rows and a sale's stored card data with named queries on the
 * module's channel, and writes or deletes a sale's pending marks through the separate connection.
 * GetDadosVenda makes two lookups in vdainf1 through infoVenda, one for each stored operation
 * code. The mark methods share the five key values of a sale and operation: positional for the
 * separate connection, and bound by name for the query on the channel.
 */
#include "payments/VexoZarivovDAO.h"

#include <QDateTime>

#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "payments/ConsultaLinhas.h"
#include "platform/host/ConexaoAutonoma.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Class name handed to Protege_Generico, together with each method's own name.
const QString kClasseVexoZarivovDAO = QStringLiteral("TVexoZarivovDAO");
// Stored operation codes of the card data in vdainf1: administrator code and transaction id.
constexpr int kOperacaoAdm = 43;
constexpr int kOperacaoTransacao = 32;
// Operation value of a partial-cancellation mark; VendaHasPendenceCancelamento looks for this one
// only.
constexpr int kOperacaoCancelamentoParcial = 1;

// Placeholder names that ligarPendencia fills; each of the five must get a value there.
const QString kCondicaoPendencia = QStringLiteral(
    "lc_lct_fg = :lc_lct_fg and lc_lct_tipo = :lc_lct_tipo and lc_lct_nota = :lc_lct_nota and "
    "lc_lct_serie = :lc_lct_serie and lc_oper = :lc_oper");

// Binds a sale's key and operation by name for kCondicaoPendencia; the sale's kind goes in as its
// number from Get_NumTipo.
void ligarPendencia(MapaLinha::ValoresNomeados& v, const TReg_ChaveNotaVenda& venda, int operacao) {
    v.inteiro(QStringLiteral("lc_lct_fg"), venda.FG);
    v.inteiro(QStringLiteral("lc_lct_tipo"), TClass_Venda::Get_NumTipo(venda.Operacao));
    v.inteiro(QStringLiteral("lc_lct_nota"), venda.Nota);
    v.texto(QStringLiteral("lc_lct_serie"), venda.Serie);
    v.inteiro(QStringLiteral("lc_oper"), operacao);
}

// The same five values as text, in the order of the first five columns and placeholders of both
// the insert and the delete; AdicionarPendencia appends the rest of the row to this list.
QStringList valoresPendencia(const TReg_ChaveNotaVenda& venda, int operacao) {
    return {QString::number(venda.FG), QString::number(TClass_Venda::Get_NumTipo(venda.Operacao)),
            QString::number(venda.Nota), venda.Serie, QString::number(operacao)};
}

}  // namespace

std::unique_ptr<TPARADM> TVexoZarivovDAO::RetrievePARADM(const TKeyPARADM& chave) {
    return Protege_Generico(
        kClasseVexoZarivovDAO, QStringLiteral("RetrievePARADM"), [&]() -> std::unique_ptr<TPARADM> {
            MapaLinha::ValoresNomeados v;
            v.texto(QStringLiteral("codigo_adm"), chave.CodigoAdm);
            // When no row has the code, the result is nullptr instead of an object.
            if (!ConsultaLinhas::AbreNomeados(
                    canal_, QStringLiteral("select * from paradm where par_codigo_adm = :codigo_adm"), v))
                return nullptr;
            // The agreement must be a number: a row that is not read fails the call.
            LeituraCampos::Inteiro(canal_, QStringLiteral("par_convenio"));
            return std::make_unique<TPARADM>(TPARADM::Le(canal_));
        });
}

std::unique_ptr<TPARADM1> TVexoZarivovDAO::RetrievePARADM1(const TKeyPARADM1& chave) {
    return Protege_Generico(
        kClasseVexoZarivovDAO, QStringLiteral("RetrievePARADM1"), [&]() -> std::unique_ptr<TPARADM1> {
            MapaLinha::ValoresNomeados v;
            v.inteiro(QStringLiteral("fg"), chave.Filial);
            v.texto(QStringLiteral("codigo_adm"), chave.Adm.CodigoAdm);
            if (!ConsultaLinhas::AbreNomeados(
                    canal_,
                    QStringLiteral(
                        "select * from paradm1 where par_fg = :fg and par_codigo_adm = :codigo_adm"),
                    v))
                return nullptr;
            // Branch and access code are read as numbers before the whole row, in the same way as
            // the agreement in RetrievePARADM.
            LeituraCampos::Inteiro(canal_, QStringLiteral("par_fg"));
            LeituraCampos::Inteiro(canal_, QStringLiteral("par_cod_acesso"));
            return std::make_unique<TPARADM1>(TPARADM1::Le(canal_));
        });
}

// Reads the text stored under one operation code of a sale's note in vdainf1; when no row matches
// it returns false and leaves info unchanged.
bool TVexoZarivovDAO::infoVenda(const TReg_ChaveNotaVenda& venda, int operacao, QString& info) {
    MapaLinha::ValoresNomeados v;
    v.inteiro(QStringLiteral("fg"), venda.FG);
    v.inteiro(QStringLiteral("tipo"), TClass_Venda::Get_NumTipo(venda.Operacao));
    v.inteiro(QStringLiteral("nota"), venda.Nota);
    v.texto(QStringLiteral("serie"), venda.Serie);
    v.inteiro(QStringLiteral("operacao"), operacao);
    if (!ConsultaLinhas::AbreNomeados(
            canal_,
            QStringLiteral(
                "select vda_str_info from vdainf1 where vda_fg = :fg and vda_tipo = :tipo and vda_nota = "
                ":nota and vda_serie = :serie and vda_operacao = :operacao"),
            v))
        return false;
    info = LeituraCampos::TextoLongo(canal_, QStringLiteral("vda_str_info"));
    return true;
}

bool TVexoZarivovDAO::GetDadosVenda(const TReg_ChaveNotaVenda& venda, QString& codigoAdm,
                                    std::int32_t& transacao, int tamanhoMaximo) {
    return Protege_Generico(kClasseVexoZarivovDAO, QStringLiteral("GetDadosVenda"), [&] {
        // Outputs are cleared first, so a false return leaves an empty code and transaction 0. The
        // exception is a missing transaction row alone: then the code already read stays set.
        codigoAdm.clear();
        transacao = 0;
        QString info;
        if (!infoVenda(venda, kOperacaoAdm, info)) return false;
        // The code is cut to the caller's length; for example, tamanhoMaximo 4 turns a stored
        // 123456 into 1234.
        codigoAdm = info.left(tamanhoMaximo);
        if (!infoVenda(venda, kOperacaoTransacao, info)) return false;
        transacao = LeituraCampos::InteiroEstrito(info);
        return true;
    });
}

// The marks are written and removed on the separate connection: a mark stands the moment the
// administrator cancelled, whatever becomes of a transaction open on the channels.
void TVexoZarivovDAO::AdicionarPendencia(const TReg_ChaveNotaVenda& venda, int operacao,
                                         const QString& codigoAdm, std::int32_t transacao,
                                         const QString& cartao) {
    Protege_Generico(kClasseVexoZarivovDAO, QStringLiteral("AdicionarPendencia"), [&] {
        // Ten values fill ten placeholders in column order: the sale's five key values, then code,
        // transaction and card. Next comes the terminal, which is the computer name joined to the
        // volume serial, and last the local time as yyyy-MM-dd HH:mm:ss text.
        Host_ExecutarAutonomo(
            QStringLiteral(
                "insert into lctrnpendence (lc_lct_fg, lc_lct_tipo, lc_lct_nota, lc_lct_serie, lc_oper, "
                "lc_trans_adm, lc_trans_id, lc_trans_cartao, lc_lct_terminal, lc_lct_datetime) values "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            valoresPendencia(venda, operacao)
                << codigoAdm << QString::number(transacao) << cartao << Nome_Computador() + Get_SerialVolume()
                << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    });
}

void TVexoZarivovDAO::RemoverPendencia(const TReg_ChaveNotaVenda& venda, int operacao) {
    Protege_Generico(kClasseVexoZarivovDAO, QStringLiteral("RemoverPendencia"), [&] {
        // Deletes every mark of the sale for that operation; when there is none, nothing changes.
        Host_ExecutarAutonomo(
            QStringLiteral("delete from lctrnpendence where lc_lct_fg = ? and lc_lct_tipo = ? and "
                           "lc_lct_nota = ? and lc_lct_serie = ? and lc_oper = ?"),
            valoresPendencia(venda, operacao));
    });
}

bool TVexoZarivovDAO::VendaHasPendenceCancelamento(const TReg_ChaveNotaVenda& venda) {
    return Protege_Generico(kClasseVexoZarivovDAO, QStringLiteral("VendaHasPendenceCancelamento"), [&] {
        MapaLinha::ValoresNomeados v;
        // Only partial-cancellation marks count here, whatever operation other marks of the sale
        // carry.
        ligarPendencia(v, venda, kOperacaoCancelamentoParcial);
        // True when the query opens on a row; the check runs on the channel, not on the separate
        // connection that writes the marks.
        return ConsultaLinhas::AbreNomeados(
            canal_, QStringLiteral("select * from lctrnpendence where ") + kCondicaoPendencia, v);
    });
}
