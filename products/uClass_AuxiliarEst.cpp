#include "products/uClass_AuxiliarEst.h"

#include <QStringList>

#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

TClass_AuxiliarEst::TClass_AuxiliarEst(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_AuxiliarEst")) {}

void TClass_AuxiliarEst::Load_LigacoesProduto(std::int32_t produto, std::uint32_t tipos, QString& status) {
    Protege(QStringLiteral("Load_LigacoesProduto"), [&] {
        status = Status::kErroDefault;
        ligacoes_.clear();
        QStringList lista;
        for (int t = 0; t < 32; ++t)
            if (tipos & (1u << t)) lista << QString::number(t);
        if (lista.isEmpty()) {
            status.clear();
            return;
        }
        const int c = Canal();
        Envia_SQL(
            QStringLiteral("select l.aux_auxiliar, l.aux_tipo, l.aux_is_principal, e.aux_gerar_info_sngpc"
                           " from ligaux l left join estaux e on e.aux_auxiliar = l.aux_auxiliar and "
                           "e.aux_tipo = l.aux_tipo"
                           " where l.aux_codigo = :produto and l.aux_tipo in (") +
            lista.join(u',') + QStringLiteral(") order by l.aux_tipo, l.aux_auxiliar"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(produto));
        Exec_SQL(c, EXEC_ABRIR);
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_LigacaoAux l;
            l.Auxiliar = LeituraCampos::Texto(c, "aux_auxiliar");
            l.Tipo = LeituraCampos::InteiroEstrito(LeituraCampos::Texto(c, "aux_tipo"));
            l.Principal = LeituraCampos::Flag(c, "aux_is_principal");
            l.GerarInfoSNGPC = LeituraCampos::Flag(c, "aux_gerar_info_sngpc");
            ligacoes_.append(l);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_AuxiliarEst::Get_LigacoesProduto(int indice, TReg_LigacaoAux& ligacao, QString& status) const {
    if (indice < 0 || indice >= ligacoes_.size()) {
        status = QStringLiteral("Get_LigacoesProduto: indexador da lista é inválido: %1").arg(indice);
        return;
    }
    ligacao = ligacoes_[indice];
    status.clear();
}

bool TClass_AuxiliarEst::Subst_Is_Principal(std::int32_t produto, std::int32_t tipo, std::int32_t auxiliar) {
    return Protege(QStringLiteral("Subst_Is_Principal"), [&] {
        const int c = Canal();
        Envia_SQL(QStringLiteral(
            "select aux_is_principal from ligaux where aux_codigo = :produto and aux_tipo = :tipo"
            " and aux_auxiliar = :auxiliar"));
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(produto));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(tipo));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(auxiliar));
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF) && LeituraCampos::Flag(c, "aux_is_principal");
    });
}

void TClass_AuxiliarEst::Init_Registro() {
    chave_ = TKey_ESTAUX{};
    registro_ = TReg_ESTAUX{};
}

void TClass_AuxiliarEst::Consultar(const TKey_ESTAUX& chave, QString& status) {
    Protege(QStringLiteral("Consultar"), [&] {
        status = Status::kErroDefault;
        if (!Consulta_Permitida(chave.Codigo, QStringLiteral("CÓDIGO DA SUBSTANCIA"), status)) return;
        if (chave.Codigo == chave_.Codigo && chave.Tipo == chave_.Tipo) {
            status.clear();
            return;
        }
        Valida_Tabela(Canal());
        const int c = Canal();
        using namespace LeituraCampos;
        if (chave.Tipo == 3) {
            Envia_SQL(QStringLiteral("select cad_descricao, cad_apresentacao from estcad ") +
                      QStringLiteral(" where cad_codigo=:cod and cad_situacao=0"));
            Instr_SQL(c, 1, SQL_INTEIRO, chave.Codigo);
        } else {
            Envia_SQL(QStringLiteral("select * from estaux where aux_auxiliar=:cod and aux_tipo=:tipo"));
            Instr_SQL(c, 1, SQL_INTEIRO, chave.Codigo);
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(chave.Tipo));
        }
        Exec_SQL(c, EXEC_ABRIR);
        naoEncontrado_ = Exec_SQL(c, EXEC_EOF);
        if (naoEncontrado_) {
            registro_.Codigo = chave.Codigo;
            registro_.Tipo = chave.Tipo;
            status = Status::kEof;
            return;
        }
        // A new record: no field of another kind is left behind.
        TReg_ESTAUX r;
        r.Codigo = chave.Codigo;
        r.Tipo = chave.Tipo;
        if (chave.Tipo == 3) {
            r.Nome = (Texto(c, QStringLiteral("cad_descricao")) + QLatin1Char(' ') +
                      Texto(c, QStringLiteral("cad_apresentacao")))
                         .left(255);
        } else {
            r.Nome = Texto(c, QStringLiteral("aux_nome"));
            if (chave.Tipo == 0) {
                r.Classificacao = Texto(c, QStringLiteral("aux_classif"));
                r.DCB = Texto(c, QStringLiteral("aux_dcb"));
                r.GerarInfoSNGPC = Flag(c, QStringLiteral("aux_gerar_info_sngpc"));
                r.RegistroCAS = Texto(c, QStringLiteral("aux_registro_cas"));
                r.IdSubstanciaSNGPC = BytePadrao(c, QStringLiteral("aux_id_substancia_sngpc"));
                r.TipoReceita = BytePadrao(c, QStringLiteral("aux_tipo_receita"));
                r.ValidadeReceita = InteiroPadrao(c, QStringLiteral("aux_validade_receita"), 0);
                r.Lista = InteiroPadrao(c, QStringLiteral("aux_lista"), 0);
                r.Adendo = Flag(c, QStringLiteral("aux_adendo"));
                r.TipoReceitaAdendo = BytePadrao(c, QStringLiteral("aux_tipo_receita_adendo"));
                r.ValidadeReceitaAdendo = InteiroPadrao(c, QStringLiteral("aux_validade_receita_adendo"), 0);
            }
        }
        registro_ = r;
        chave_ = chave;
        status.clear();
    });
}
