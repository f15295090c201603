#include "documents/uClass_MovtoTransfReq.h"

#include <QDateTime>

#include "documents/uClass_Compra.h"
#include "framework/LeituraCampos.h"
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

}  // namespace

TClass_MovtoTransfReq::TClass_MovtoTransfReq(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_MovtoTransfReq")) {}

QString TClass_MovtoTransfReq::Get_ChaveMovto(const TReg_CPATRFREQ& chave) {
    return Alinha_Str(QString::number(chave.FG), 4, false) + Alinha_Str(chave.Numero, 16, false) +
           Alinha_Str(QString::number(Get_NumOrigem(chave.Origem)), 2, false);
}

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
        status = Status::kErroDefault;
        Valida_Tabela(Canal());
        TReg_CPATRFREQ livre = movto;
        QString st;
        for (Consultar(livre, st); st != Status::kEof; Consultar(livre, st))
            livre.Numero =
                Gera_Chave_Unica(QDateTime(movto.DataEmissao, QDateTime::currentDateTime().time()));
        movto.Numero = livre.Numero;
        if (movto.Origem == TOrigemMovtoTransfReq::Transferencia &&
            movto.SerieRequisicao.trimmed().size() > 3)
            movto.SerieRequisicao = QStringLiteral("--");
        MapaLinha::Linha(QStringLiteral("cpatrfreq"))
            .inteiro("cpa_fg", "fg", movto.FG)
            .texto("cpa_num", "num", movto.Numero)
            .inteiro("cpa_origem_lcto", "origemlcto", Get_NumOrigem(movto.Origem))
            .data("cpa_dt_emissao", "dtemissao", movto.DataEmissao)
            .inteiro("cpa_nota", "nota", movto.Nota)
            .inteiro("cpa_tipo", "tipo", movto.Tipo)
            .inteiro("cpa_cod_forn_req", "codforn", movto.FornecedorReq)
            .decimal("cpa_valor", "valor", movto.Valor)
            .inteiro("cpa_fg_origem", "fgorigem", movto.FGOrigem)
            .inteiro("cpa_situacao", "situacao", movto.Situacao)
            .nulo("cpa_dt_acerto", "dtacerto")
            .texto("cpa_vinculo", "vinculo", movto.Vinculo)
            .texto("cpa_serie_req", "serie", movto.SerieRequisicao)
            .insere(Canal());
        status.clear();
    });
}

void TClass_MovtoTransfReq::Consultar(const TReg_CPATRFREQ& chave, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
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
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(Canal(), 0, SQL_TEXTO, chave.Numero);
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(Get_NumOrigem(chave.Origem)));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_CPATRFREQ lido;
        lido.FG = chave.FG;
        lido.Numero = chave.Numero;
        lido.Origem = chave.Origem;
        Move_SQL_toRecord(lido);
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
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(filial));
        Instr_SQL(Canal(), 0, SQL_INTEIRO, QString::number(Get_NumOrigem(TOrigemMovtoTransfReq::Requisicao)));
        Instr_SQL(Canal(), 0, SQL_TEXTO, QString::number(nota));
        Instr_SQL(Canal(), 0, SQL_TEXTO, QString::number(tipo));
        Instr_SQL(Canal(), 0, SQL_TEXTO, QString::number(fornecedor));
        Instr_SQL(Canal(), 0, SQL_TEXTO,
                  TClass_Compra::Formata_Serie(TClass_Compra::Get_Operacao_ByNumTipo(tipo), serie));
        Exec_SQL(Canal(), EXEC_ABRIR);
        if (Exec_SQL(Canal(), EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_CPATRFREQ lido;
        lido.FG = LeituraCampos::Inteiro(Canal(), QStringLiteral("cpa_fg"));
        lido.Numero = LeituraCampos::Texto(Canal(), QStringLiteral("cpa_num"));
        lido.Origem = TOrigemMovtoTransfReq::Requisicao;
        Move_SQL_toRecord(lido);
        movto_ = lido;
        status.clear();
    });
}

void TClass_MovtoTransfReq::Move_SQL_toRecord(TReg_CPATRFREQ& m) {
    Protege(QStringLiteral("Move_SQL_toRecord"), [&] {
        using namespace LeituraCampos;
        const int c = Canal();
        m.DataEmissao = DataOuNula(c, QStringLiteral("cpa_dt_emissao"));
        m.Nota = InteiroPadrao(c, QStringLiteral("cpa_nota"), 0);
        m.SerieRequisicao = Texto(c, QStringLiteral("cpa_serie_req"));
        m.Tipo = InteiroPadrao(c, QStringLiteral("cpa_tipo"), 0);
        m.FornecedorReq = InteiroPadrao(c, QStringLiteral("cpa_cod_forn_req"), 0);
        m.Valor = MoedaBranda(c, QStringLiteral("cpa_valor"));
        m.FGOrigem = InteiroPadrao(c, QStringLiteral("cpa_fg_origem"), 0);
        m.Situacao = BytePadrao(c, QStringLiteral("cpa_situacao"), 0);
        m.DataAcerto = Texto(c, QStringLiteral("cpa_dt_acerto"));
        m.ChaveAcerto = Texto(c, QStringLiteral("cpa_chave_acerto"));
        m.Vinculo = Texto(c, QStringLiteral("cpa_vinculo"));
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
        Limpa_Campos_Update();
        SQL_Update() = QStringLiteral("update cpatrfreq set ");
        Add_Campo_Update(QStringLiteral("cpa_tipo"), QString::number(movto_.Tipo),
                         QString::number(movto.Tipo), SQL_INTEIRO);
        Add_Campo_Update(QStringLiteral("cpa_vinculo"), movto_.Vinculo, movto.Vinculo, SQL_TEXTO);
        if (!Campos_Update().isEmpty()) {
            SQL_Update() += QStringLiteral(" where cpa_fg=:fg and cpa_num=:num and cpa_origem_lcto=:origem ");
            Add_Campo_Update(QString(), QString(), QString::number(movto_.FG), SQL_INTEIRO);
            Add_Campo_Update(QString(), QString(), movto_.Numero, SQL_TEXTO);
            Add_Campo_Update(QString(), QString(), QString::number(Get_NumOrigem(movto_.Origem)),
                             SQL_INTEIRO);
            Execute_Update(Canal());
            movto_.Tipo = movto.Tipo;
            movto_.Vinculo = movto.Vinculo;
        }
        Limpa_Campos_Update();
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
        if (status != Status::kErroDefault) return;
        Valida_Tabela(Canal());
        MapaLinha::Linha(QStringLiteral("cpatrfreq"))
            .inteiro("cpa_fg", "fg", chave.FG)
            .texto("cpa_num", "num", chave.Numero)
            .inteiro("cpa_origem_lcto", "origemlcto", Get_NumOrigem(chave.Origem))
            .chave()
            .texto("cpa_vinculo", "vinculo", vinculo)
            .atualiza(Canal());
        status.clear();
    });
}
