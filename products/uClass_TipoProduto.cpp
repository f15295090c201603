#include "products/uClass_TipoProduto.h"

#include <QRegularExpression>

#include "framework/LeituraCampos.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_TipoProduto::TClass_TipoProduto(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_TipoProduto")) {}

void TClass_TipoProduto::Consultar(std::int32_t filial, Currency tipo, QString& status, bool incluiInativos) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (carregado_ && registro_.Tipo == tipo && registro_.Filial == filial &&
            inativosConsultados_ == incluiInativos) {
            status = statusAnterior_;
            return;
        }
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select t.*, p.tdp_controlar_lotes as lotes_filial, p.tdp_exigir_ms as ms_filial,"
                           " p.tdp_avisar_vcto_meses_entrada from esttdp t left join tdppar p"
                           " on p.tdp_tipo_produto = t.tdp_tipo_produto and p.tdp_fg = :fg"
                           " where t.tdp_tipo_produto = :tipo") +
            (incluiInativos ? QString() : QStringLiteral(" and t.tdp_situacao <> 1")));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(filial));
        Instr_SQL(c, 0, SQL_DECIMAL, tipo.toString(4));
        Exec_SQL(c, EXEC_ABRIR);
        registro_ = TReg_ESTTDP();
        registro_.Tipo = tipo;
        registro_.Filial = filial;
        carregado_ = false;  // until the row is read whole
        inativosConsultados_ = incluiInativos;
        if (Exec_SQL(c, EXEC_EOF)) {
            status = statusAnterior_ = Status::kEof;
            carregado_ = true;
            return;
        }
        using namespace LeituraCampos;
        registro_.Descricao = Texto(c, "tdp_descricao");
        registro_.GrupoPrincipal =
            static_cast<std::uint8_t>(InteiroOuPadrao(Texto(c, "tdp_grupo_principal"), 0));
        registro_.ExigirMS = Flag(c, "tdp_exigir_ms");
        registro_.Situacao = InteiroOuPadrao(Texto(c, "tdp_situacao"), 0);
        registro_.ControlarLotes = Flag(c, "lotes_filial");
        registro_.ExigirMSFilial = Flag(c, "ms_filial");
        registro_.AvisarVctoMesesEntrada = InteiroOuPadrao(Texto(c, "tdp_avisar_vcto_meses_entrada"), 0);
        status = statusAnterior_ = QString();
        carregado_ = true;
    });
}

namespace {

// Codes, lists and ranges of codes only: these texts go into the statement as they are.
bool listaDeCodigos(const QString& texto) {
    static const QRegularExpression re(QStringLiteral("^[-0-9.,$ ]*$"));
    return re.match(texto).hasMatch();
}

QString codigosInvalidos(const QString& texto) {
    return QStringLiteral("Lista de códigos inválida: %1").arg(texto);
}

}  // namespace

void TClass_TipoProduto::Lista_Codigos(QStringList& lista, QString& status) {
    const int c = Canal();
    Exec_SQL(c, EXEC_ABRIR);
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
        lista << LeituraCampos::MoedaEstrita(LeituraCampos::Texto(c, QStringLiteral("tdp_tipo_produto")))
                     .toString(2);
    status = lista.isEmpty() ? Status::kEof : QString();
}

void TClass_TipoProduto::Get_Lista_Tipos(std::uint32_t grupos, QStringList& lista, QString& status) {
    QStringList g;
    for (int i = 0; i <= 18; ++i)
        if ((grupos >> i) & 1u) g << QString::number(i);
    Get_Lista_Tipos(0, lista, status, g.isEmpty() ? QStringLiteral("-1") : g.join(QLatin1Char(',')), -1);
}

void TClass_TipoProduto::Get_Lista_Tipos(std::uint8_t grupo, QStringList& lista, QString& status,
                                         const QString& gruposTexto, int grupoAux) {
    Protege(QStringLiteral("Get_Lista_Tipos"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        if (!Pode_Consultar()) {
            status = Status_SemAcessoConsultar();
            return;
        }
        if (!listaDeCodigos(gruposTexto)) {
            status = codigosInvalidos(gruposTexto);
            return;
        }
        const bool porTexto = !gruposTexto.trimmed().isEmpty();
        QString sql =
            porTexto
                ? QStringLiteral(" select tdp_tipo_produto from esttdp where tdp_grupo_principal in (") +
                      gruposTexto + QLatin1Char(')')
                : QStringLiteral(
                      " select tdp_tipo_produto from esttdp where tdp_grupo_principal = ( :grp_principal)");
        if (grupoAux != -1) sql += QStringLiteral(" or tdp_grupo_principal = :grp_principal_aux");
        Envia_SQL(sql);
        bool primeiro = true;
        if (!porTexto) {
            Instr_SQL(Canal(), 1, SQL_INTEIRO, QString::number(grupo));
            primeiro = false;
        }
        if (grupoAux != -1) {
            Instr_SQL(Canal(), primeiro ? 1 : 0, SQL_INTEIRO, QString::number(grupoAux));
            primeiro = false;
        }
        if (primeiro) Instr_SQL(Canal(), 1, SQL_SEM_PARAMETROS, QString());
        Lista_Codigos(lista, status);
    });
}

void TClass_TipoProduto::Get_Lista_TiposControleLote(QStringList& lista, bool ignorarChave, QString& status,
                                                     const QString& codigos, bool tabelaFilial,
                                                     bool somenteEstaFilial) {
    Protege(QStringLiteral("Get_Lista_TiposControleLote"), [&] {
        status = Status::kErroDefault;
        lista.clear();
        if (!ParametrosHost::Ligado(ParametroHost::ControleLote) && !ignorarChave) {
            status = Status::kEof;
            return;
        }
        if (!listaDeCodigos(codigos)) {
            status = codigosInvalidos(codigos);
            return;
        }
        QString sql = (tabelaFilial || somenteEstaFilial)
                          ? QStringLiteral("select tdp_tipo_produto from tdppar")
                          : QStringLiteral("select tdp_tipo_produto from esttdp");
        sql += QStringLiteral(" where tdp_controlar_lotes=:controle");
        if (somenteEstaFilial)
            sql += QStringLiteral(" and tdp_fg=") + QString::number(LeituraCampos::InteiroEstrito(
                                                        ParametrosHost::Texto(ParametroHost::FilialLogada)));
        if (!codigos.trimmed().isEmpty()) {
            const qsizetype cifrao = codigos.indexOf(QLatin1Char('$'));
            if (cifrao < 0)
                sql += QStringLiteral(" and tdp_tipo_produto in( ") + codigos + QStringLiteral(" )");
            else
                sql += QStringLiteral(" and tdp_tipo_produto between ") + codigos.left(cifrao) +
                       QStringLiteral(" and ") + codigos.mid(cifrao + 1);
        }
        Envia_SQL(sql);
        Instr_SQL(Canal(), 1, SQL_INTEIRO, QStringLiteral("1"));
        Lista_Codigos(lista, status);
    });
}
