/*
 * Reads the promotion configuration and the promoted rows of a sale through a query channel. Each
 * statement is built in sql_, sent, bound with named values and run. Rows become records through
 * the column tables kConfig, kVendaChave and kVenda, read strictly. RetornoCliente ties the steps
 * together: it loads the promoted rows of the returned sale, finds the first returned item among
 * them and marks every row of the note. When no batch was sent, it also drops the note's
 * profitability rows.
 */
#include "payments/VexoPromoDAO.h"

#include "documents/uClass_Venda.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kClasseDAO = QStringLiteral("TVexoPromoDAO");

// The sale key's values under the names the statements of a note use.
void Liga_ChaveNotaPromo(MapaLinha::ValoresNomeados& v, const QString& prefixo,
                         const TReg_ChaveNotaVenda& chave) {
    v.inteiro(prefixo + QStringLiteral("fg"), chave.FG);
    v.inteiro(prefixo + QStringLiteral("nota"), chave.Nota);
    v.inteiro(prefixo + QStringLiteral("tipo"), TClass_Venda::Get_NumTipo(chave.Operacao));
    v.texto(prefixo + QStringLiteral("serie"), chave.Serie);
}

using MapaLinha::Forma;

const MapaLinha::Tabela<TVexoPromoConfiguracao> kConfig{
    "vexopromo_config",
    {{"conf_ambiente", "", Forma::Inteiro, &TVexoPromoConfiguracao::Ambiente},
     {"conf_url_producao", "", Forma::Texto, &TVexoPromoConfiguracao::UrlProducao},
     {"conf_url_homologacao", "", Forma::Texto, &TVexoPromoConfiguracao::UrlHomologacao},
     {"conf_url_vexomatriz", "", Forma::Texto, &TVexoPromoConfiguracao::UrlVexoMatriz},
     // The service takes at most 255 characters of each.
     {"conf_user", "", Forma::Texto255, &TVexoPromoConfiguracao::Usuario},
     {"conf_pass", "", Forma::Texto255, &TVexoPromoConfiguracao::Senha}}};

using V = TVexoPromoVendas;
using K = TVexoPromoVendasKey;
// The key columns have a table of their own, read into the record's Chave before the rest of the
// row.
const MapaLinha::Tabela<K> kVendaChave{"vexopromo_vendas",
                                       {{"promo_fg", "", Forma::Inteiro, &K::FG},
                                        {"promo_nota", "", Forma::Inteiro, &K::Nota},
                                        {"promo_nota_serie", "", Forma::Texto, &K::Serie},
                                        {"promo_nota_tipo", "", Forma::Inteiro, &K::Tipo},
                                        {"promo_nota_sequencia", "", Forma::Inteiro, &K::Sequencia}}};
// A record kind that is not a number reads as 0, as the refund does.
const MapaLinha::Tabela<V> kVenda{
    "vexopromo_vendas",
    {{"promo_data_venda", "", Forma::Data, &V::DataVenda, MapaLinha::DataGuardada{}},
     {"promo_codigo_promocao", "", Forma::Inteiro, &V::CodigoPromocao},
     {"promo_codigo_interno", "", Forma::Inteiro, &V::CodigoInterno},
     {"promo_codigo_barras", "", Forma::Texto, &V::CodigoBarras},
     {"promo_quantidade", "", Forma::Dec4, &V::Quantidade},
     {"promo_valor_unitario", "", Forma::Dec4, &V::ValorUnitario},
     {"promo_tipo_registro", "", Forma::Inteiro, &V::TipoRegistro, MapaLinha::SeNaoNumero{0}},
     {"promo_situacao", "", Forma::Inteiro, &V::Situacao},
     {"promo_numero_lote", "", Forma::Texto, &V::NumeroLote},
     // A floating-point column: anything that is not a number is no refund.
     {"promo_reembolso", "", Forma::Dec4, &V::Reembolso, MapaLinha::SeNaoNumero{0}}}};

}  // namespace

const QString TVexoPromoDAO::kUsuarioPadrao = QStringLiteral("vexo.wcf");

// The service's own password of the built-in user.
static const QString kSenhaPadraoVexo =
    QStringLiteral("Qm9yYVZleG9Qcm9t-UHJvbW9WZXhvV0NGQ2xpZW50ZVBhZHJhb1NlbmhhMDE=");

// Runs the body under this class's name and the given method's, returning whatever the body
// returns.
template <typename F>
decltype(auto) TVexoPromoDAO::Protege(const char* metodo, F&& corpo) {
    return Protege_Generico(kClasseDAO, QString::fromLatin1(metodo), std::forward<F>(corpo));
}

TVexoPromoDAO::TVexoPromoDAO(int canal) : canal_(canal) {
    Protege("Create", [&] { venda_ = std::make_unique<TClass_Venda>(canal); });
}

TVexoPromoDAO::~TVexoPromoDAO() = default;

std::optional<TVexoPromoConfiguracao> TVexoPromoDAO::Get_Configuracao() {
    return Protege("Get_Configuracao", [&]() -> std::optional<TVexoPromoConfiguracao> {
        sql_ = QStringLiteral("select * from vexopromo_config");
        Envia_SQL(sql_);
        // The statement has no parameters, so an empty set of values is bound.
        MapaLinha::ValoresNomeados().liga(canal_, sql_);
        Exec_SQL(canal_, EXEC_ABRIR);
        if (Exec_SQL(canal_, EXEC_EOF)) return std::nullopt;
        // Only the first row of the table is read.
        return TableToConfig();
    });
}

TVexoPromoConfiguracao TVexoPromoDAO::TableToConfig() {
    return Protege("TableToConfig", [&] {
        TVexoPromoConfiguracao c;
        MapaLinha::le(canal_, kConfig, c, MapaLinha::Leitura::Estrita);
        // An empty stored user takes the built-in user and its password, replacing any password
        // that was stored.
        if (c.Usuario.isEmpty()) {
            c.Usuario = kUsuarioPadrao;
            c.Senha = kSenhaPadraoVexo;
        }
        return c;
    });
}

std::vector<TVexoPromoVendas> TVexoPromoDAO::LoadItensVenda(const TReg_ChaveNotaVenda& chave) {
    return Protege("LoadItensVenda", [&] {
        sql_ = QStringLiteral(
            "select * from vexopromo_vendas where promo_fg = :promo_fg and promo_nota = :promo_nota"
            " and promo_nota_tipo = :promo_nota_tipo and promo_nota_serie = :promo_nota_serie");
        MapaLinha::ValoresNomeados v;
        v.inteiro(QStringLiteral("promo_fg"), chave.FG);
        v.inteiro(QStringLiteral("promo_nota"), chave.Nota);
        v.inteiro(QStringLiteral("promo_nota_tipo"), TClass_Venda::Get_NumTipo(chave.Operacao));
        v.texto(QStringLiteral("promo_nota_serie"), chave.Serie);
        Envia_SQL(sql_);
        v.liga(canal_, sql_);
        Exec_SQL(canal_, EXEC_ABRIR);
        std::vector<TVexoPromoVendas> linhas;
        // Each pass reads the current row and then moves on; a note without rows gives an empty
        // list.
        for (; !Exec_SQL(canal_, EXEC_EOF); Exec_SQL(canal_, EXEC_PROXIMO)) linhas.push_back(TableToVendas());
        return linhas;
    });
}

TVexoPromoVendas TVexoPromoDAO::TableToVendas() {
    // A column that fails to read raises under TableToVendas's name, which also ends the
    // LoadItensVenda that called it.
    return Protege("TableToVendas", [&] {
        TVexoPromoVendas r;
        MapaLinha::le(canal_, kVendaChave, r.Chave, MapaLinha::Leitura::Estrita);
        MapaLinha::le(canal_, kVenda, r, MapaLinha::Leitura::Estrita);
        // A promoted sale always has its date: a row without one is refused like a wrong one.
        if (!r.DataVenda.isValid()) throw Exception(QStringLiteral("'' não é uma data válida"));
        return r;
    });
}

void TVexoPromoDAO::Set_VendaSituacao(const TVexoPromoVendasKey& chave, int situacao) {
    Protege("Set_VendaSituacao", [&] {
        sql_ = QStringLiteral(
            "update vexopromo_vendas set promo_situacao = :situacao where promo_fg           = :fg and "
            "promo_nota           = :nota and promo_nota_tipo      = :tipo and promo_nota_serie     = "
            ":serie");
        // Sequence 0 or below leaves out the item filter, so every row of the note takes the
        // situation; sequence 3 updates only that item.
        if (chave.Sequencia > 0) sql_ += QStringLiteral(" and promo_nota_sequencia = :nota_sequencia");
        MapaLinha::ValoresNomeados v;
        v.inteiro(QStringLiteral("situacao"), situacao);
        v.inteiro(QStringLiteral("fg"), chave.FG);
        v.inteiro(QStringLiteral("nota"), chave.Nota);
        // The type is bound as the key holds it, with no conversion from an operation.
        v.inteiro(QStringLiteral("tipo"), chave.Tipo);
        v.texto(QStringLiteral("serie"), chave.Serie);
        v.inteiro(QStringLiteral("nota_sequencia"), chave.Sequencia);
        Envia_SQL(sql_);
        v.liga(canal_, sql_);
        Exec_SQL(canal_, EXEC_EXECUTAR);
    });
}

void TVexoPromoDAO::DeleteItensLucratividade(const TReg_ChaveNotaVenda& chave) {
    Protege("DeleteItensLucratividade", [&] {
        sql_ = QStringLiteral(
            "delete from vexopromo_lucratividade where lpl_fg = :lpl_fg and lpl_nota = :lpl_nota"
            " and lpl_tipo = :lpl_tipo and lpl_serie = :lpl_serie");
        MapaLinha::ValoresNomeados v;
        // Every profitability row of the note is deleted.
        Liga_ChaveNotaPromo(v, QStringLiteral("lpl_"), chave);
        Envia_SQL(sql_);
        v.liga(canal_, sql_);
        Exec_SQL(canal_, EXEC_EXECUTAR);
    });
}

void TVexoPromoDAO::RetornoCliente(const TReg_CapaVenda& capa, const QString& sequencias,
                                   int quantidadeItens) {
    Protege("RetornoCliente", [&] {
        const TReg_ChaveNotaVenda chave = TClass_Venda::Get_ChaveNota_ByCapa(capa);
        const std::vector<TVexoPromoVendas> linhas = LoadItensVenda(chave);
        // A sale with no promoted rows is left alone.
        if (linhas.empty()) return;
        const TVexoPromoVendas* achada = nullptr;
        // Items are tried in list order, and the first match wins. E.g. sequences "4,7" with 2
        // items and rows of sequences 7 and 9: token 0 gives 4, which has no row, and token 1
        // gives 7, which is found. Only the first quantidadeItens tokens are read.
        for (int i = 0; i < quantidadeItens && !achada; ++i) {
            const int sequencia =
                LeituraCampos::InteiroEstrito(Get_Token(sequencias, QStringLiteral(","), i));
            for (const TVexoPromoVendas& l : linhas)
                if (l.Chave.Sequencia == sequencia) {
                    // This points into linhas, which lives until the body ends.
                    achada = &l;
                    break;
                }
        }
        // No returned item was promoted, so nothing is marked.
        if (!achada) return;
        TVexoPromoVendasKey nota = achada->Chave;
        nota.Sequencia = 0;  // the whole note
        // An empty batch number gives situation 1; a row already sent in a batch gives 2.
        const int situacao = achada->NumeroLote.isEmpty() ? VexoPromoSituacao::kDevolvida
                                                          : VexoPromoSituacao::kDevolvidaAposLote;
        Set_VendaSituacao(nota, situacao);
        // Profitability rows are removed only for a return made before any batch; after a batch
        // they stay.
        if (situacao == VexoPromoSituacao::kDevolvida) DeleteItensLucratividade(chave);
    });
}
