// Transfer notes: item rows with their continuous-use follow-ups, item tax rows with the Simples
// credit and the information code, and the loaded item list. Inside the caller's transaction.
#include "documents/uClass_Transferencia.h"
#include "framework/DateUtil.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "framework/UtilTributacao.h"
#include "masterdata/LeituraCampos.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"

namespace {

using T = TipoOperacaoTransf;

constexpr int kBaseTransf = 2;
constexpr int kOperKV7Produto = 20;

// Left-filled with "0" and cut to the width, keeping the leftmost characters.
QString peca(const QString& texto, int largura) {
    return texto.rightJustified(largura, QLatin1Char('0')).left(largura);
}

bool isFidelidade(int numTipo) {
    if (numTipo < 1 || numTipo > 15) return false;
    const T tipo = TClass_Transferencia::Get_Oper_ByTipo(numTipo);
    return tipo == T::Fidelidade || tipo == T::FidelidadeMod01 || tipo == T::FidelidadeNFe;
}

}  // namespace

QString TClass_Transferencia::Get_ChaveFPC(const TReg_ESTLCT1t& capa, const TReg_ESTLCT2t& item,
                                           const QDateTime& agora) const {
    const QTime h = agora.time();
    const QString base = peca(QString::number(h.minute()), 2) + peca(QString::number(h.second()), 3) +
                         QString::number(h.msec()).rightJustified(2, QLatin1Char('0')).left(2) +
                         peca(QString::number(item.Sequencia), 3);
    if (!chaveLongaFPC_) return base;
    return peca(QString::number(capa.FG), 4) + peca(capa.Empresa, 4) + peca(capa.Cliente, 10) +
           peca(QString::number(item.Produto), 6) +
           capa.DataEmissao.date().toString(QStringLiteral("ddMMyy")) + base;
}

void TClass_Transferencia::Lancar_ItensNota_Fiscal(const TReg_ESTLCT1t& capa, const TReg_ESTLCT2t& item,
                                                   QString& status) {
    Protege(QStringLiteral("Lancar_ItensNota_Fiscal"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        QString sql = QStringLiteral("insert into estlct2t (lct_fg,lct_tipo,lct_nota,lct_seq,lct_codigo");
        if (serieNaChave_) sql += QStringLiteral(",lct_serie");
        sql += QStringLiteral(
            ",lct_qtde,lct_vlr_total,lct_preco_venda,lct_cmv,lct_tipo_produto"
            ",lct_laboratorio,lct_tributacao) values (:fg,:tipo,:nota,:seq,:codigo");
        if (serieNaChave_) sql += QStringLiteral(",:serie_nf");
        sql += QStringLiteral(",:qtde,:vlrtotal,:precovenda,:cmv,:tipoproduto,:laboratorio,:tributacao)");
        Envia_SQL(sql);
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(capa.FG));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(tipoAtual_));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(capa.Nota));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(item.Sequencia));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(item.Produto));
        if (serieNaChave_) Instr_SQL(c, 0, SQL_TEXTO, capa.Serie);
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(item.Quantidade));
        Instr_SQL(c, 0, SQL_DECIMAL, item.ValorTotal.toString(2));
        Instr_SQL(c, 0, SQL_DECIMAL, item.PrecoVenda.toString(2));
        Instr_SQL(c, 0, SQL_DECIMAL, item.CMV.toString(2));
        Instr_SQL(c, 0, SQL_DECIMAL, item.TipoProduto.toString(2));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(item.Laboratorio));
        Instr_SQL(c, 0, SQL_TEXTO, item.Tributacao);
        Exec_SQL(c, EXEC_EXECUTAR);

        if (isIntegracaoKV7Ativa()) {
            TClass_NSU_KV7 kv7(3);
            const QStringList produto = {QStringLiteral("cad_codigo=%1").arg(item.Produto)};
            if (!kv7.hasNSU(kOperKV7Produto, produto)) {
                QString st;
                kv7.AddPendence(kOperKV7Produto, produto, st);
                if (!st.isEmpty()) {
                    status = QStringLiteral("Erro ao gerar pendência para KV7: ") + st;
                    return;
                }
            }
        }

        if (isFidelidade(tipoAtual_)) {
            sql = QStringLiteral(
                "insert into estfpc (fpc_fg,fpc_empresa,fpc_cod_cliente"
                ",fpc_produto,fpc_dt_emissao,fpc_key,fpc_qtde,fpc_pconsumo"
                ",fpc_vend,fpc_pedido,fpc_situacao,fpc_dt_termino,fpc_dosagem");
            if (serieNaChave_) sql += QStringLiteral(",fpc_serie");
            sql += QStringLiteral(
                ") values (:fg,:empresa,:cliente,:produto,:dt_emissao,:key,:qtde,:pconsumo"
                ",:vend,:pedido,:situacao,:dt_termino,:dosagem");
            if (serieNaChave_) sql += QStringLiteral(",:serie");
            sql += QStringLiteral(")");
            Envia_SQL(sql);
            Instr_SQL(c, 1, SQL_INTEIRO, QString::number(capa.FG));
            Instr_SQL(c, 0, SQL_INTEIRO, Codigo_OuZero(capa.Empresa));
            Instr_SQL(c, 0, SQL_INTEIRO, Codigo_OuZero(capa.Cliente));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(item.Produto));
            Instr_SQL(c, 0, SQL_DATA, DateUtil::textoData(capa.DataEmissao.date()));
            Instr_SQL(c, 0, SQL_TEXTO, Get_ChaveFPC(capa, item, QDateTime::currentDateTime()));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(item.Quantidade));
            Instr_SQL(c, 0, SQL_DECIMAL, item.PrecoVenda.toString(2));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(capa.Vendedor));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(capa.Nota));
            Instr_SQL(c, 0, SQL_INTEIRO, QStringLiteral("4"));
            Instr_SQL(c, 0, SQL_NULO, QString());
            Instr_SQL(c, 0, SQL_INTEIRO, QStringLiteral("0"));
            if (serieNaChave_) Instr_SQL(c, 0, SQL_TEXTO, capa.Serie);
            Exec_SQL(c, EXEC_EXECUTAR);
        }
        status.clear();
    });
}

void TClass_Transferencia::Lancar_InfoImposto_Nota_Fiscal(const TReg_ESTLCT1t& capa,
                                                          const TReg_ESTLCT3t& imposto, QString& status) {
    Protege(QStringLiteral("Lancar_InfoImposto_Nota_Fiscal"), [&] {
        status = Status::kErroDefault;
        if (capa.FG != imposto.FG || capa.Tipo != imposto.Tipo || capa.Nota != imposto.Nota ||
            capa.Serie != imposto.Serie) {
            status = QStringLiteral("Registro Capa e Imposto não parecem se referir à mesma nota");
            return;
        }
        const int c = Canal();
        const QString tipo = QString::number(Get_NumTipo(imposto.Tipo));
        QString sql = QStringLiteral(
            "delete from estlct3t where lct_fg=:fg and lct_tipo=:tipo and lct_nota=:nota and lct_seq=:seq");
        if (serieNaChave_) sql += QStringLiteral(" and lct_serie=:serie");
        Envia_SQL(sql);
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(imposto.FG));
        Instr_SQL(c, 0, SQL_INTEIRO, tipo);
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.Nota));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.Sequencia));
        if (serieNaChave_) Instr_SQL(c, 0, SQL_TEXTO, imposto.Serie);
        Exec_SQL(c, EXEC_EXECUTAR);

        sql = QStringLiteral("insert into estlct3t (lct_fg, lct_tipo, lct_nota, lct_seq, ");
        if (serieNaChave_) sql += QStringLiteral(" lct_serie, ");
        sql += QStringLiteral(
            "lct_cod_tributacao, lct_tipo_tributacao, lct_base_icms, lct_aliq_icms, lct_vlr_icms, "
            "lct_base_st, "
            "lct_vlr_st, lct_origem_merc, lct_cst, lct_cfop, lct_pis_base, lct_pis_aliq, lct_pis_cst, "
            "lct_cofins_base, lct_cofins_aliq, lct_cofins_cst) values (:fg, :tipo, :nota, :seq, ");
        if (serieNaChave_) sql += QStringLiteral(" :serie_nf, ");
        sql += QStringLiteral(
            ":cod_tributacao, :tipo_tributacao, :base_imcs, :aliq_icms, :vlr_icms, :base_st, :vlr_st, "
            ":origem_merc,"
            " :cst, :cfop, :pisbase, :pisaliq, :piscst, :cofbase, :cofaliq, :cofcst)");
        Envia_SQL(sql);
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(imposto.FG));
        Instr_SQL(c, 0, SQL_INTEIRO, tipo);
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.Nota));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.Sequencia));
        if (serieNaChave_) Instr_SQL(c, 0, SQL_TEXTO, imposto.Serie);
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.CodTributacao));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.TipoTributacao));
        for (Currency v :
             {imposto.BaseICMS, imposto.AliqICMS, imposto.ValorICMS, imposto.BaseST, imposto.ValorST})
            Instr_SQL(c, 0, SQL_DECIMAL, v.toString(2));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.OrigemMercadoria));
        Instr_SQL(c, 0, SQL_TEXTO, IndiceCST_To_Str(imposto.CST));
        Instr_SQL(c, 0, SQL_TEXTO, imposto.CFOP);
        Instr_SQL(c, 0, SQL_DECIMAL, imposto.BasePIS.toString(2));
        Instr_SQL(c, 0, SQL_DECIMAL, imposto.AliqPIS.toString(4));
        Instr_SQL(c, 0, SQL_TEXTO, Enum_To_Str(imposto.CSTPIS));
        Instr_SQL(c, 0, SQL_DECIMAL, imposto.BaseCOFINS.toString(2));
        Instr_SQL(c, 0, SQL_DECIMAL, imposto.AliqCOFINS.toString(4));
        Instr_SQL(c, 0, SQL_TEXTO, Enum_To_Str(imposto.CSTCOFINS));
        Exec_SQL(c, EXEC_EXECUTAR);

        if (imposto.ValorCredSimples > Currency()) {
            Envia_SQL(
                QStringLiteral("insert into estlctcredsimples (lct_fg, lct_base_oper, lct_tipo, "
                               "lct_cod_forn, lct_nota, lct_serie, "
                               "lct_seq, lct_aliq_cred_simples, lct_vlr_cred_simples) values (:lct_fg, "
                               ":lct_base_oper, :lct_tipo, "
                               ":lct_cod_forn, :lct_nota, :lct_serie, :lct_seq, :lct_aliq_cred_simples, "
                               ":lct_vlr_cred_simples)"));
            Instr_SQL(c, 1, SQL_INTEIRO, QString::number(imposto.FG));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(kBaseTransf));
            Instr_SQL(c, 0, SQL_INTEIRO, tipo);
            Instr_SQL(c, 0, SQL_INTEIRO, QStringLiteral("0"));
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.Nota));
            Instr_SQL(c, 0, SQL_TEXTO, imposto.Serie);
            Instr_SQL(c, 0, SQL_INTEIRO, QString::number(imposto.Sequencia));
            Instr_SQL(c, 0, SQL_DECIMAL, imposto.AliqCredSimples.toString(2));
            Instr_SQL(c, 0, SQL_DECIMAL, imposto.ValorCredSimples.toString(2));
            Exec_SQL(c, EXEC_EXECUTAR);
        }

        if (imposto.CodigoInformacao != 0) {
            TReg_TRNINF2 info;
            info.FG = imposto.FG;
            info.Tipo = imposto.Tipo;
            info.Nota = imposto.Nota;
            info.Serie = imposto.Serie;
            info.Sequencia = imposto.Sequencia;
            info.Operacao = 0;
            info.Info = QString::number(imposto.CodigoInformacao);
            QString st;
            Lancar_Info_TRNINF2(info, st);
            if (!st.isEmpty()) {
                status = st;
                return;
            }
        }
        status.clear();
    });
}

void TClass_Transferencia::Get_Lista_Itens_Nota(int indice, TReg_ESTLCT2t& item, QString& status) {
    Protege(QStringLiteral("Get_Lista_Itens_Nota"), [&] {
        status = Status::kErroDefault;
        if (!listaCarregada_) {
            status = QStringLiteral("Falta informar Get_Lista_Itens_Transferencia - FLst=null");
            return;
        }
        if (indice < 0 || indice >= static_cast<int>(itens_.size()))
            throw Exception(QStringLiteral("List index out of bounds (%1)").arg(indice));
        item = itens_[static_cast<std::size_t>(indice)];
        itemAtual_ = indice;
        status.clear();
    });
}

namespace {

const char* const kGruposPrincipais[] = {
    "medicamentos", "perfumaria",   "psicotropicos", "conveniencia", "varejo",     "eticos",
    "similares",    "genericos",    "manipulados",   "proprios",     "especial1",  "especial2",
    "especial3",    "hospitalares", "servicos",      "imobilizados", "usoconsumo", "psicotropicosgenericos",
    "combustiveis"};

}  // namespace

void TClass_Transferencia::Carregar_Lista_ItensNF(const TReg_ChaveTransf& chave, bool porDescricao,
                                                  QString& status, int ordem) {
    Protege(QStringLiteral("Carregar_Lista_ItensNF"), [&] {
        status = Status::kErroDefault;
        if (chave.FG < 1 || chave.Nota < 1) {
            status = QStringLiteral("Falta informar FILIAL E/OU PEDIDO");
            return;
        }
        Libera_Lista(itens_);
        listaCarregada_ = true;
        itemAtual_ = -1;

        QString sql = QStringLiteral("select *,estcad.cad_descricao,estcad.cad_apresentacao ");
        if (ordem == 2) {
            sql += QStringLiteral(",(case ");
            int grupo = 0;
            for (const char* nome : kGruposPrincipais)
                sql += QStringLiteral(" when tdp_grupo_principal in (%1) then '%2'")
                           .arg(grupo++)
                           .arg(QLatin1String(nome));
            sql += QStringLiteral(" end) as grupoprinc ");
        }
        sql += QStringLiteral(" from estlct2t inner join estcad on estlct2t.lct_codigo=estcad.cad_codigo");
        if (ordem == 2)
            sql += QStringLiteral(" left join esttdp on esttdp.tdp_tipo_produto = estcad.cad_tipo_produto");
        sql += QStringLiteral(" where lct_fg=:fg and lct_nota=:nf and lct_tipo=:tipo");
        if (serieNaChave_) sql += QStringLiteral(" and lct_serie=:serie");
        if ((ordem == -1 && porDescricao) || ordem == 1)
            sql += QStringLiteral(" order by cad_descricao, cad_apresentacao");
        else if (ordem == 2)
            sql += QStringLiteral(" order by grupoprinc, estcad.cad_descricao, cad_apresentacao");
        else
            sql += QStringLiteral(" order by lct_seq, lct_nota");
        Envia_SQL(sql);
        const int c = Canal();
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(chave.FG));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(chave.Nota));
        Instr_SQL(c, 0, SQL_INTEIRO, QString::number(Get_NumTipo(chave.Tipo)));
        if (serieNaChave_) Instr_SQL(c, 0, SQL_TEXTO, chave.Serie);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        using namespace LeituraCampos;
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_ESTLCT2t i;
            i.FG = Inteiro(c, QStringLiteral("lct_fg"));
            i.Nota = Inteiro(c, QStringLiteral("lct_nota"));
            i.Tipo = Get_Oper_ByTipo(Inteiro(c, QStringLiteral("lct_tipo")));
            i.Sequencia = Inteiro(c, QStringLiteral("lct_seq"));
            i.Serie = Get_SerieLida(Ret_Parametro(c, QStringLiteral("lct_serie")));
            i.Produto = Inteiro(c, QStringLiteral("lct_codigo"));
            i.Quantidade = InteiroVazio(c, QStringLiteral("lct_qtde"));
            i.ValorTotal = MoedaVazio(c, QStringLiteral("lct_vlr_total"));
            i.PrecoVenda = MoedaVazio(c, QStringLiteral("lct_preco_venda"));
            i.CMV = MoedaVazio(c, QStringLiteral("lct_cmv"));
            i.TipoProduto = MoedaVazio(c, QStringLiteral("lct_tipo_produto"));
            i.Laboratorio = InteiroVazio(c, QStringLiteral("lct_laboratorio"));
            i.Tributacao = Get_TributacaoLida(Ret_Parametro(c, QStringLiteral("lct_tributacao")));
            itens_.push_back(i);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}
