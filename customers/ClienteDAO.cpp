/*
 * Reads customers and their memberships from the host database through a channel. Each method
 * builds SQL text into sql_, sends it with Envia_SQL, binds its values, opens it with Exec_SQL and
 * walks the rows with EXEC_EOF and EXEC_PROXIMO. Search builds its statement from column, criteria
 * and order builders that all add named values to one ValoresNomeados, bound after the text is
 * sent; Retrieve uses SQL_Cliente with one positional value. Each result row is one customer and
 * one membership. TableCliente and TableToClienteConvenio map the current row, so they must run
 * while the cursor is on a row. Dependents arrive packed in one text column per row.
 */
#include "customers/ClienteDAO.h"

#include <QList>
#include <QRegularExpression>

#include "customers/ClienteUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kClasseClienteDAO = QStringLiteral("TClienteDAO");

// Items of a packed view record; a missing field reads as empty.
QString campoLista(const QStringList& campos, int i) {
    // A record with fewer fields, say "7@@Ana", gives empty text from index 2 on instead of
    // failing.
    return i < campos.size() ? campos.at(i) : QString();
}

using MapaLinha::ValoresNomeados;

// Typed texts are compared with latin1 columns: what Windows-1252 lacks becomes "?", so that the
// search finds nothing instead of failing.
void textoBusca(ValoresNomeados& v, const QString& nome, const QString& texto) {
    v.texto(nome, Win1252::representavel(texto));
}

// One named parameter per item of a comma list of codes (":<prefixo>0,:<prefixo>1"); anything
// that is not a list of integers is refused rather than placed in the statement.
QString listaCodigos(ValoresNomeados& v, const QString& prefixo, const QString& texto) {
    // Each item must parse as a 64-bit integer after trimming, so an empty item from "3,,7" or a
    // trailing comma also throws. With prefix lemp, " 3, 7" binds lemp0=3 and lemp1=7 and returns
    // ":lemp0,:lemp1". Numbering restarts with each call, so each list in one statement needs its
    // own prefix.
    QStringList nomes;
    for (const QString& item : texto.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        bool ok = false;
        t.toLongLong(&ok);
        if (!ok) throw Exception(QStringLiteral("Lista de códigos inválida: \"%1\"").arg(texto));
        const QString nome = prefixo + QString::number(nomes.size());
        nomes << QLatin1Char(':') + nome;
        v.add(nome, SQL_INTEIRO, t);
    }
    return nomes.join(QLatin1Char(','));
}

// cli_cpf_cnpj without "-", "." and "/": a stored column of the register, indexed.
const QString kCpfSemMascara = QStringLiteral("cli_cpf_cnpj_numeros");

// The packed dependents of the row's customer and of its membership. A scalar sub-query instead of
// a join with the grouped view: the server then groups only the rows of this customer, where a
// join grouped the whole dependents table first.
const QString kDependentesCliente = QStringLiteral(
    "(select v_cadclidep.cadclidep from v_cadclidep where v_cadclidep.dep_cliente = cadcli.cli_codigo)"
    " as cadclidep");
const QString kDependentesConvenio = QStringLiteral(
    "(select v_clicnvdep.clicnvdep from v_clicnvdep where v_clicnvdep.dep_cliente = clicnv.cnv_cliente"
    " and v_clicnvdep.dep_empresa = clicnv.cnv_empresa) as clicnvdep");

// " from cadcli": with a name, the codes of the customers whose name matches, sought on the name
// index alone (the narrowest copy of the register), then the customers of those codes.
QString deCadcli(const TFilterCliente& f, ValoresNomeados& v) {
    // A blank or whitespace-only name leaves the plain table.
    const QString nome = f.Nome.trimmed();
    if (nome.isEmpty()) return QStringLiteral(" from cadcli ");
    QString s = QStringLiteral(" from (select cli_codigo as nome_codigo from cadcli where cli_nome like ");
    // With NomeContendo, the escaped name is wrapped in % and found anywhere in cli_nome, e.g.
    // "SILVA" becomes "%SILVA%". Otherwise the name is bound as typed and compared under
    // utf8_unicode_ci against the whole name, and any % or _ in it still acts as a LIKE wildcard.
    if (f.NomeContendo) {
        s += QStringLiteral(":nome");
        textoBusca(v, QStringLiteral("nome"), QLatin1Char('%') + Escapa_Like(nome) + QLatin1Char('%'));
    } else {
        s += QStringLiteral("_utf8 :nome collate utf8_unicode_ci");
        textoBusca(v, QStringLiteral("nome"), nome);
    }
    return s +
           QStringLiteral(") nome_busca inner join cadcli on cadcli.cli_codigo = nome_busca.nome_codigo ");
}

// 1. Columns and joins.
QString colunasEJuncoes(const TFilterCliente& f, ValoresNomeados& v) {
    // A filter must always carry CliCnvBig. It is dereferenced here, in criteriosDocumentos and in
    // Search.
    const TFilterCliCnvBig& big = *f.CliCnvBig;
    // The server cannot tell how few customers a typed name keeps and would walk every
    // membership first: with a name, the customers it finds are joined in the order written.
    QString s =
        f.Nome.trimmed().isEmpty() ? QStringLiteral("select ") : QStringLiteral("select straight_join ");
    // cnv_observacao comes back whole in clicnv.* and also cut into two trimmed 255-character
    // halves, which observacoes() reads.
    s += QStringLiteral(
        "cadcli.*,  trim(substring(clicnv.cnv_observacao,1,255)) as observacao1,   "
        "trim(substring(clicnv.cnv_observacao,256,255)) as observacao2,  clicnv.*, cliref.*, cid_uf,  "
        "cadcli2.*");
    // Dependents are selected only when the filter asks. Search passes the same flag to
    // TableCliente and TableToClienteConvenio, so they read these columns only when present.
    if (f.GetDependentes())
        s += QStringLiteral(",   ") + kDependentesCliente + QStringLiteral(",  ") + kDependentesConvenio;
    // The administrator's description stands in for the link's own only with the dependents.
    const bool descricaoAdm = big.Ativo && f.GetDependentes();
    // Each optional column added here has its join under the same flag further down. descricaoAdm
    // implies big.Ativo, because paradm3 is joined on clicnvbig's columns.
    if (f.CarregarEmpresa) s += QStringLiteral(",caremp.*");
    if (big.Ativo) s += QStringLiteral(",clicnvbig.*");
    if (descricaoAdm) s += QStringLiteral(",paradm3.par_descricao_empresa");
    if (f.CarregarConsentimento) s += QStringLiteral(",zarivov_lgpd_clicnv.*");
    s += deCadcli(f, v);
    // The inner joins drop a customer with no membership, or whose city is not in carcid.
    // References and cadcli2 are optional.
    s += QStringLiteral(
        "  inner join clicnv on cadcli.cli_codigo=cnv_cliente  inner join carcid on cid_cidade = cli_cidade  "
        "left join cliref on cadcli.cli_codigo = ref_cliente  left join cadcli2 on "
        "cadcli2.cli_codigo = cadcli.cli_codigo");
    // With CarregarEmpresa, a membership whose company is missing from caremp also drops out.
    if (f.CarregarEmpresa) s += QStringLiteral(" inner join caremp on cnv_empresa = emp_empresa");
    if (big.Ativo)
        s += QStringLiteral(
            " left join clicnvbig on cadcli.cli_codigo = big_cliente and cnv_empresa = big_empresa");
    if (descricaoAdm)
        s += QStringLiteral(
            " left join paradm3 on big_cod_adm = par_codigo_adm and big_id_empresa = par_cod_empresa");
    if (f.CarregarConsentimento)
        s += QStringLiteral(
            " left join zarivov_lgpd_clicnv on cadcli.cli_codigo = lgpd_cliente and "
            "cnv_empresa = lgpd_empresa");
    return s;
}

// 2 to 29, criteria: those of codes, places, dates and situations.
QString criteriosCadastro(const TFilterCliente& f, ValoresNomeados& v) {
    // The always-true 1=:um gives the statement its where clause, so every criterion after it can
    // start with " and". Anonymised customers are always left out.
    QString s = QStringLiteral(" where 1=:um and ifnull(cli_anonimizado,0) <> 1");
    v.inteiro(QStringLiteral("um"), 1);
    if (!f.GetBatchConvenios().trimmed().isEmpty())
        s += QStringLiteral(" and cnv_empresa in (") +
             listaCodigos(v, QStringLiteral("lemp"), f.GetBatchConvenios()) + QLatin1Char(')');
    // A range applies only when both ends are above zero; one end alone is ignored.
    if (f.GetConvenioIni() > 0 && f.GetConvenioFim() > 0) {
        s += QStringLiteral(" and cnv_empresa between :emp1 and :emp2");
        v.inteiro(QStringLiteral("emp1"), f.GetConvenioIni());
        v.inteiro(QStringLiteral("emp2"), f.GetConvenioFim());
    }
    if (f.GetClienteIni() > 0 && f.GetClienteFim() > 0) {
        s += QStringLiteral(" and cadcli.cli_codigo between :cli1 and :cli2");
        v.inteiro(QStringLiteral("cli1"), f.GetClienteIni());
        v.inteiro(QStringLiteral("cli2"), f.GetClienteFim());
    }
    // Excludes one customer, as ValidaConvenios does with the customer being saved.
    if (f.GetIgnoreCodCliente() > 0) {
        s += QStringLiteral(" and cadcli.cli_codigo not in (:ignorar)");
        v.inteiro(QStringLiteral("ignorar"), f.GetIgnoreCodCliente());
    }
    if (!f.BatchClientes.trimmed().isEmpty())
        s += QStringLiteral(" and cadcli.cli_codigo in (") +
             listaCodigos(v, QStringLiteral("lcli"), f.BatchClientes) + QLatin1Char(')');
    // ContendoMensagem 0 keeps memberships with a message, 1 those without; any other value adds
    // nothing.
    if (f.GetContendoMensagem() == 0)
        s += QStringLiteral(R"( and (cnv_mensagem <> "" and cnv_mensagem is not null))");
    else if (f.GetContendoMensagem() == 1)
        s += QStringLiteral(R"( and (cnv_mensagem = "" or cnv_mensagem is null))");
    if (!f.GetBatchCidade().trimmed().isEmpty())
        s += QStringLiteral(" and cli_cidade in (") +
             listaCodigos(v, QStringLiteral("lcid"), f.GetBatchCidade()) + QLatin1Char(')');
    if (!f.GetBatchBairro().trimmed().isEmpty())
        s += QStringLiteral(" and cli_bairro in (") +
             listaCodigos(v, QStringLiteral("lbai"), f.GetBatchBairro()) + QLatin1Char(')');
    if (f.GetColaborador() > 0) {
        s += QStringLiteral(" and cli_cod_vend = :vendedor");
        v.inteiro(QStringLiteral("vendedor"), f.GetColaborador());
    }
    if (!f.GetDataCadastroIni().isEmpty() && !f.GetDataCadastroFim().isEmpty()) {
        s += QStringLiteral(" and cnv_dt_cadastro between :dtCadIni and :dtCadFim");
        v.add(QStringLiteral("dtCadIni"), SQL_DATA, f.GetDataCadastroIni());
        v.add(QStringLiteral("dtCadFim"), SQL_DATA, f.GetDataCadastroFim());
    }
    if (!f.GetAlteracaoSituacaoIni().isEmpty() && !f.GetAlteracaoSituacaoFim().isEmpty()) {
        s += QStringLiteral(" and cnv_dt_alt_sit between :AlterSituacaoIni and :AlterSituacaoFim");
        v.add(QStringLiteral("AlterSituacaoIni"), SQL_DATA, f.GetAlteracaoSituacaoIni());
        v.add(QStringLiteral("AlterSituacaoFim"), SQL_DATA, f.GetAlteracaoSituacaoFim());
    }
    // A code list of situations takes precedence. Otherwise a nonzero GetSituacao selects that
    // value minus one (4 gives cnv_situacao = 3). Otherwise IgnoreInativos leaves out 3.
    // IgnoreExcluidos adds its own exclusion of 9 whichever of these applied.
    if (!f.BatchSituacoes.trimmed().isEmpty())
        s += QStringLiteral(" and cnv_situacao in (") +
             listaCodigos(v, QStringLiteral("lsit"), f.BatchSituacoes) + QLatin1Char(')');
    else if (f.GetSituacao() != 0)
        s += QStringLiteral(" and cnv_situacao = ") + QString::number(f.GetSituacao() - 1);
    else if (f.GetIgnoreInativos())
        s += QStringLiteral(" and cnv_situacao <> 3");
    if (f.IgnoreExcluidos) s += QStringLiteral(" and cnv_situacao <> 9");
    if (f.SomenteComCPFCNPJ) s += QStringLiteral(R"( and cli_cpf_cnpj <> "")");
    // ClienteSPC 0 selects cli_spc=1 and 1 selects cli_spc=0; other values add nothing.
    if (f.GetClienteSPC() == 0)
        s += QStringLiteral(" and cli_spc=1");
    else if (f.GetClienteSPC() == 1)
        s += QStringLiteral(" and cli_spc=0");
    // Identificacao 1 requires a nonzero identification, 2 a missing or zero one.
    if (f.GetIdentificacao() == 1)
        s += QStringLiteral(" and (cnv_identificacao is not null and cnv_identificacao<>0)");
    else if (f.GetIdentificacao() == 2)
        s += QStringLiteral(" and (cnv_identificacao is null or cnv_identificacao=0 )");
    // CartaoEntregue 1 selects cards not delivered (0 or null), 2 those delivered.
    if (f.GetCartaoEntregue() == 1)
        s += QStringLiteral(" and (cnv_cartao_entregue = 0 or cnv_cartao_entregue is null)");
    else if (f.GetCartaoEntregue() == 2)
        s += QStringLiteral(" and (cnv_cartao_entregue = 1) ");
    if (f.GetBanco() > 0) {
        s += QStringLiteral(" and cnv_banco =:banco");
        v.inteiro(QStringLiteral("banco"), f.GetBanco());
    }
    return s;
}

// The registration number, or a card or document of the membership's people.
QString criterioMatricula(const TFilterCliente& f, ValoresNomeados& v) {
    // All alternatives sit inside one outer parenthesis closed at the end, so the ors stay inside
    // this criterion and do not loosen the chain of ands.
    QString s = QStringLiteral(" and ((cnv_matricula = :matricula)");
    textoBusca(v, QStringLiteral("matricula"), f.GetMatricula());
    if (f.BuscaCartaoOuDocumento) {
        // Sub-queries instead of joins: a membership with several dependents' cards stays one row.
        s += QStringLiteral(
            " or exists (select 1 from clicnvdep cd where cd.dep_cliente = clicnv.cnv_cliente and "
            "cd.dep_empresa = clicnv.cnv_empresa and cd.dep_cartao = :cartao_doc)"
            " or exists (select 1 from clicnvbig cb where cb.big_cliente = clicnv.cnv_cliente and "
            "cb.big_empresa = clicnv.cnv_empresa and cb.big_cartao = :cartao_doc)"
            " or (cli_cpf_cnpj = :cartao_doc)");
        // The card-or-document text is compared as given, against dependents' and link cards and
        // against the masked cli_cpf_cnpj.
        textoBusca(v, QStringLiteral("cartao_doc"), f.CartaoOuDocumento);
    }
    if (f.UsarCPFCNPJAlternativo) {
        s += QStringLiteral(" or (") + kCpfSemMascara + QStringLiteral(" = :cpf_alternativo)");
        textoBusca(v, QStringLiteral("cpf_alternativo"), f.CPFCNPJAlternativo);
    }
    if (f.UsarCartaoAlternativo) {
        s += QStringLiteral(" or (cnv_num_cartao = :cartao_alternativo)");
        textoBusca(v, QStringLiteral("cartao_alternativo"), f.CartaoAlternativo);
    }
    return s + QStringLiteral(")");
}

// Criteria, continued: those of documents, cards and kinds of agreement.
QString criteriosDocumentos(const TFilterCliente& f, ValoresNomeados& v) {
    const TFilterCliCnvBig& big = *f.CliCnvBig;
    QString s;
    // With IgnoreMascaraCPFCNPJ, the filter's value is passed through Apenas_Numeros and compared
    // with the unmasked stored column. Otherwise the text must equal cli_cpf_cnpj exactly.
    if (!f.GetCPFCNPJ().isEmpty()) {
        if (f.IgnoreMascaraCPFCNPJ) {
            s += QStringLiteral(" and ") + kCpfSemMascara + QStringLiteral(" = :cpf_cnpj ");
            textoBusca(v, QStringLiteral("cpf_cnpj"), Apenas_Numeros(f.GetCPFCNPJ()));
        } else {
            s += QStringLiteral(" and cli_cpf_cnpj = :cpf_cnpj ");
            textoBusca(v, QStringLiteral("cpf_cnpj"), f.GetCPFCNPJ());
        }
    }
    if (!f.GetCartao().isEmpty()) {
        s += QStringLiteral(" and cnv_num_cartao = :num_cartao ");
        textoBusca(v, QStringLiteral("num_cartao"), f.GetCartao());
    }
    // The matrícula group is added only when a matrícula is given, so card-or-document and the
    // alternative searches apply only with one.
    if (!f.GetMatricula().isEmpty()) s += criterioMatricula(f, v);
    if (f.IgnoreTrocamos) s += QStringLiteral(R"( and cli_nome not like "TROCAMOS para%")");
    // These columns come from the clicnvbig join, which exists only when big.Ativo.
    if (big.Ativo) {
        if (!big.Cartao.isEmpty()) {
            s += QStringLiteral(" and big_cartao = :big_cartao");
            textoBusca(v, QStringLiteral("big_cartao"), big.Cartao);
        }
        if (!big.MatriculaTitular.isEmpty()) {
            s += QStringLiteral(" and big_matricula_titular = :big_matricula_titular");
            textoBusca(v, QStringLiteral("big_matricula_titular"), big.MatriculaTitular);
        }
        if (!big.IdEmpresa.isEmpty()) {
            s += QStringLiteral(" and big_id_empresa = :big_id_empresa");
            textoBusca(v, QStringLiteral("big_id_empresa"), big.IdEmpresa);
        }
    }
    // When CarregarEmpresa has joined caremp, emp_convenio is tested directly. Otherwise a
    // sub-query maps the kinds to company codes.
    if (!f.BatchTiposConvenio.trimmed().isEmpty()) {
        // The kind is the company's: read through the join when it is there, else by the codes.
        const QString lista = listaCodigos(v, QStringLiteral("ltip"), f.BatchTiposConvenio);
        if (f.CarregarEmpresa)
            s += QStringLiteral(" and emp_convenio in (") + lista + QStringLiteral(") ");
        else
            s += QStringLiteral(
                     " and cnv_empresa in (select emp_empresa from caremp where emp_convenio in (") +
                 lista + QStringLiteral(")) ");
    }
    // The two tests are independent. ValidaConvenios sets SemInscricaoEstadual only when the
    // registration is empty, so it never sets both.
    if (!f.InscricaoEstadual.isEmpty()) {
        s += QStringLiteral(" and cli_ie = :ie");
        textoBusca(v, QStringLiteral("ie"), f.InscricaoEstadual);
    }
    if (f.SemInscricaoEstadual) s += QStringLiteral(R"( and cli_ie = "")");
    return s;
}

// 30. Order.
QString ordem(const TFilterCliente& f) {
    // 0 orders by name and 3 by district and name. Any other value groups by customer and
    // agreement, giving one row per membership, ordered by customer code.
    if (f.GetOrdem() == 0) return QStringLiteral(" order by cli_nome");
    if (f.GetOrdem() == 3) return QStringLiteral(" order by cli_bairro, cli_nome");
    return QStringLiteral(" group by cnv_cliente, cnv_empresa order by cnv_cliente, cnv_empresa");
}

// What a result row gives beyond the columns the save writes, read leniently as those are: the
// customer's references, the membership's observation in its two halves.
const MapaLinha::TabelaSetter<TCliente>& referencias() {
    using C = TCliente;
    // Setters looked up by column name, built once on first use.
    static const MapaLinha::TabelaSetter<C> t = {
        {"ref_referencia1", &C::SetReferencia1},
        {"ref_referencia2", &C::SetReferencia2},
        {"ref_referencia3", &C::SetReferencia3},
        {"ref_referencia4", &C::SetReferencia4},
    };
    return t;
}

// Reads the observacao1 and observacao2 aliases that both selects define.
const MapaLinha::TabelaSetter<TClienteConvenio>& observacoes() {
    using C = TClienteConvenio;
    static const MapaLinha::TabelaSetter<C> t = {
        {"observacao1", &C::SetObservacao1},
        {"observacao2", &C::SetObservacao2},
    };
    return t;
}

// The agreement company's columns that a membership read joins in, read whole.
const MapaLinha::TabelaSetter<TClienteConvenio>& empresaConvenio() {
    using C = TClienteConvenio;
    // Read only when lerEmpresa is set, which Search passes as CarregarEmpresa, the same flag that
    // joins caremp.
    static const MapaLinha::TabelaSetter<C> t = {
        {"emp_razao", &C::SetNomeConvenio},
        {"emp_cnpj", &C::SetCNPJ},
    };
    return t;
}

// The card-administrator link of the row's membership; the company's description falls back on the
// administrator's.
std::unique_ptr<TCliCnvBig> leCliCnvBig(int c, const TKeyClienteConvenio& key) {
    auto b = std::make_unique<TCliCnvBig>();
    // The key is cloned from the membership's, so the link holds its own copy.
    b->Key = key.Clone();
    MapaLinha::le(c, TClienteDAO::TabelaCliCnvBig(), *b, MapaLinha::Leitura::Branda);
    // Search selects par_descricao_empresa only with dependents and an active big filter;
    // SQL_Cliente always selects it.
    if (b->DescricaoEmpresa.isEmpty())
        b->DescricaoEmpresa = LC::Texto(c, QStringLiteral("par_descricao_empresa"));
    return b;
}

}  // namespace

// Column-to-member mapping of clicnvbig, built once; leCliCnvBig reads it from the current row.
const MapaLinha::Tabela<TCliCnvBig>& TClienteDAO::TabelaCliCnvBig() {
    using B = TCliCnvBig;
    using MapaLinha::Forma;
    static const MapaLinha::Tabela<B> t{"clicnvbig",
                                        {{"big_cartao", "", Forma::Texto, &B::Cartao},
                                         {"big_matricula_titular", "", Forma::Texto, &B::MatriculaTitular},
                                         {"big_cod_adm", "", Forma::Texto, &B::CodigoAdministradora},
                                         {"big_id_empresa", "", Forma::Texto, &B::IdEmpresa},
                                         {"big_desc_empresa", "", Forma::Texto, &B::DescricaoEmpresa},
                                         {"big_tipo_cliente", "", Forma::Inteiro, &B::TipoCliente},
                                         {"big_limite", "", Forma::Dec4, &B::Limite}}};
    return t;
}

// Consent mapping, built once; lgpd_status is declared with SeNaoNumero{0}.
const MapaLinha::Tabela<TZarivovLGPD_CliCnv>& TClienteDAO::TabelaConsentimento() {
    using Z = TZarivovLGPD_CliCnv;
    using MapaLinha::Forma;
    static const MapaLinha::Tabela<Z> t{
        "zarivov_lgpd_clicnv",
        {{"lgpd_status", "", Forma::Inteiro, &Z::Status, MapaLinha::SeNaoNumero{0}},
         {"lgpd_dt_ult_alteracao", "", Forma::DataHora, &Z::DataUltimaAlteracao}}};
    return t;
}

TClienteDAO::TClienteDAO(int canal) : canal_(canal) {}

// %1 appears in the clicnv, caremp and carcid joins, and QString::arg fills every occurrence; %2
// and %3 take the dependents sub-queries. Filtered adds the situação 9 and anonymisation tests and
// groups to one row per membership. Unfiltered, the left joins still return a customer with no
// membership, company or city.
QString TClienteDAO::SQL_Cliente(bool filtrado) {
    // Filtered, only a customer with a live membership of an existing agreement, a known city and
    // not anonymised is found; unfiltered, the stored customer as it is.
    const QString juncao = filtrado ? QStringLiteral("inner") : QStringLiteral("left");
    return QStringLiteral(
               "select cadcli.*,  %2,   clicnv.*,  "
               "trim(substring(clicnv.cnv_observacao,1,255)) "
               "as observacao1,   trim(substring(clicnv.cnv_observacao,256,255)) as observacao2,   "
               "%3,  cliref.*,  clicnvbig.*,  paradm3.par_descricao_empresa,  cid_uf,  "
               "cadcli2.*,  "
               "zarivov_lgpd_clicnv.* from cadcli   %1 join clicnv on cadcli.cli_codigo=cnv_cliente  left "
               "join cliref on "
               "cadcli.cli_codigo = ref_cliente  %1 join caremp on cnv_empresa = emp_empresa  %1 join carcid "
               "on "
               "cid_cidade = cli_cidade  left join clicnvbig on cadcli.cli_codigo = big_cliente and "
               "cnv_empresa = "
               "big_empresa  left join paradm3 on big_cod_adm = par_codigo_adm and big_id_empresa = "
               "par_cod_empresa  "
               "left join cadcli2 on cadcli2.cli_codigo = cadcli.cli_codigo  left join zarivov_lgpd_clicnv "
               "on "
               "cadcli.cli_codigo = lgpd_cliente and cnv_empresa = lgpd_empresa where "
               "cadcli.cli_codigo=:codigo")
               .arg(juncao, kDependentesCliente, kDependentesConvenio) +
           (filtrado ? QStringLiteral(" and cnv_situacao <> 9  and ifnull(cli_anonimizado,0) <> 1  group by "
                                      "cnv_cliente, cnv_empresa order by cnv_cliente, cnv_empresa")
                     : QStringLiteral(" order by cnv_cliente, cnv_empresa"));
}

// The code is bound positionally to the single :codigo right after the text is sent. No row gives
// nullptr. The first row yields the customer, and then, like every later row, a membership: two
// memberships give one TCliente with two convenios. Company columns are joined but not read into
// the memberships here.
std::unique_ptr<TCliente> TClienteDAO::Retrieve(const TKeyCliente& key) {
    return Protege_Generico(
        kClasseClienteDAO, QStringLiteral("Retrieve"), [&]() -> std::unique_ptr<TCliente> {
            const int c = canal_;
            sql_ = SQL_Cliente(true);
            Envia_SQL(sql_);
            MapaLinha::Valores(c).inteiro(key.GetCodigo());
            Exec_SQL(c, EXEC_ABRIR);
            if (Exec_SQL(c, EXEC_EOF)) return nullptr;
            auto cliente = TableCliente(true);
            while (!Exec_SQL(c, EXEC_EOF)) {
                cliente->GetConvenios().push_back(TableToClienteConvenio(true, true, false, true));
                Exec_SQL(c, EXEC_PROXIMO);
            }
            return cliente;
        });
}

std::unique_ptr<TListaObjetos<TCliente>> TClienteDAO::Search(const TFilterCliente& f) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("Search"), [&] {
        ValoresNomeados v;
        // The builders add to the same v under distinct names and prefixes. The text is sent
        // before v.liga binds them.
        sql_ = colunasEJuncoes(f, v) + criteriosCadastro(f, v) + criteriosDocumentos(f, v) + ordem(f);
        const int c = canal_;
        Envia_SQL(sql_);
        v.liga(c, sql_);
        Exec_SQL(c, EXEC_ABRIR);

        auto lista = std::make_unique<TListaObjetos<TCliente>>();
        TCliente* atual = nullptr;
        QString anterior;
        bool primeiro = true;
        // Rows fold into the previous customer only while cli_codigo repeats on consecutive rows.
        // A new code starts a new TCliente read from that row, and every row, the first included,
        // adds a membership.
        while (!Exec_SQL(c, EXEC_EOF)) {
            const QString codigo = LC::Texto(c, QStringLiteral("cli_codigo"));
            if (primeiro || codigo != anterior) {
                lista->push_back(TableCliente(f.GetDependentes()));
                atual = lista->back().get();
                anterior = codigo;
                primeiro = false;
            }
            atual->GetConvenios().push_back(TableToClienteConvenio(
                f.GetDependentes(), f.CliCnvBig->Ativo, f.CarregarEmpresa, f.CarregarConsentimento));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        return lista;
    });
}

// Reads the current row's columns. With lerDependentes, a blank packed text leaves the dependents
// unset.
std::unique_ptr<TCliente> TClienteDAO::TableCliente(bool lerDependentes) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("TableCliente"), [&] {
        const int c = canal_;
        auto cli = std::make_unique<TCliente>();
        MapaLinha::le(c, TabelaCadcli(), *cli);
        MapaLinha::le(c, TabelaCadcli2(), *cli);
        MapaLinha::le(c, referencias(), *cli);
        cli->CidadeUF = LC::TextoLongo(c, QStringLiteral("cid_uf"));
        if (lerDependentes) {
            const QString pacote = LC::TextoLongo(c, QStringLiteral("cadclidep")).trimmed();
            if (!pacote.isEmpty()) cli->SetDependentes(TableToDependentesCliente(cli->GetKey(), pacote));
        }
        return cli;
    });
}

std::unique_ptr<TClienteConvenio> TClienteDAO::TableToClienteConvenio(bool lerDependentes, bool lerCliCnvBig,
                                                                      bool lerEmpresa,
                                                                      bool lerConsentimento) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("TableToClienteConvenio"), [&] {
        const int c = canal_;
        auto cnv = std::make_unique<TClienteConvenio>();
        // The key columns default to 0 when absent.
        cnv->GetKey().GetCliente().SetCodigo(LC::Inteiro64Padrao(c, QStringLiteral("cnv_cliente"), 0));
        cnv->GetKey().SetConvenio(LC::InteiroPadrao(c, QStringLiteral("cnv_empresa"), 0));
        MapaLinha::le(c, TabelaClicnv(), *cnv);
        MapaLinha::le(c, observacoes(), *cnv);
        if (lerEmpresa) MapaLinha::le(c, empresaConvenio(), *cnv);
        if (lerDependentes) {
            const QString pacote = LC::TextoLongo(c, QStringLiteral("clicnvdep")).trimmed();
            if (!pacote.isEmpty()) cnv->SetDependentes(TableToDependentesConvenio(cnv->GetKey(), pacote));
        }
        // clicnvbig is a left join, so a blank big_cartao means there is no link and CliCnvBig
        // stays unset.
        if (lerCliCnvBig && !LC::Texto(c, QStringLiteral("big_cartao")).trimmed().isEmpty())
            cnv->CliCnvBig = leCliCnvBig(c, cnv->GetKey());
        // Likewise, a consent row is read only when lgpd_empresa from the left join is above 0.
        if (lerConsentimento && LC::InteiroPadrao(c, QStringLiteral("lgpd_empresa"), 0) > 0) {
            auto z = std::make_unique<TZarivovLGPD_CliCnv>();
            z->Key = cnv->GetKey().Clone();
            MapaLinha::le(c, TabelaConsentimento(), *z, MapaLinha::Leitura::Branda);
            cnv->ZarivovLGPD = std::move(z);
        }
        return cnv;
    });
}

// Records are split on "##" and fields on "@@", in order: code, name, kinship, phone, ISO birth
// date converted by Data_ISO_To_BR, situation cast to 8 bits, password. For example,
// "7@@Ana@@Filha" gives code 7, name Ana, kinship Filha and defaults for the rest.
TListaObjetos<TDependente> TClienteDAO::TableToDependentesCliente(const TKeyCliente& key,
                                                                  const QString& texto) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("TableToDependentesCliente"), [&] {
        TListaObjetos<TDependente> lista;
        // Without this check, splitting empty text would give one empty record and a blank
        // dependent.
        if (texto.isEmpty()) return lista;
        for (const QString& registro : texto.split(QStringLiteral("##"))) {
            const QStringList campos = registro.split(QStringLiteral("@@"));
            auto d = std::make_unique<TDependente>();
            d->GetKey().GetCliente().SetCodigo(key.GetCodigo());
            d->GetKey().SetCodigo(LC::Inteiro64OuPadrao(campoLista(campos, 0)));
            d->SetNome(campoLista(campos, 1));
            d->SetParentesco(campoLista(campos, 2));
            d->SetTelefone(campoLista(campos, 3));
            d->SetDataNascimento(Data_ISO_To_BR(campoLista(campos, 4)));
            d->SetSituacao(static_cast<std::uint8_t>(LC::InteiroOuPadrao(campoLista(campos, 5))));
            d->SetSenha(LC::InteiroOuPadrao(campoLista(campos, 6)));
            lista.push_back(std::move(d));
        }
        return lista;
    });
}

// The fields are dependent code, card, credit limit, information and release flag. Each dependent
// takes the membership's agreement and customer codes.
TListaObjetos<TDependenteConvenio> TClienteDAO::TableToDependentesConvenio(const TKeyClienteConvenio& key,
                                                                           const QString& texto) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("TableToDependentesConvenio"), [&] {
        TListaObjetos<TDependenteConvenio> lista;
        if (texto.isEmpty()) return lista;
        for (const QString& registro : texto.split(QStringLiteral("##"))) {
            const QStringList campos = registro.split(QStringLiteral("@@"));
            auto d = std::make_unique<TDependenteConvenio>();
            d->GetKey().SetConvenio(key.GetConvenio());
            d->GetKey().GetDependente().GetCliente().SetCodigo(key.GetCliente().GetCodigo());
            d->GetKey().GetDependente().SetCodigo(LC::Inteiro64OuPadrao(campoLista(campos, 0)));
            d->SetCartao(campoLista(campos, 1));
            d->SetLimiteCredito(LC::MoedaBranda(campoLista(campos, 2)));
            d->SetInformacoes(campoLista(campos, 3));
            d->SetLiberado(LC::Flag(campoLista(campos, 4)));
            lista.push_back(std::move(d));
        }
        return lista;
    });
}

// True only when the customer's row exists with a nonzero cli_senha. An unknown code, such as a
// new customer's, gives false.
bool TClienteDAO::Existe_Senha_Informada_Cliente(const TKeyCliente& key) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("Existe_Senha_Informada_Cliente"), [&] {
        const int c = canal_;
        sql_ = QStringLiteral("select cli_senha from cadcli where cli_codigo = :cliente");
        Envia_SQL(sql_);
        MapaLinha::Valores(c).inteiro(key.GetCodigo());
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF) && LC::InteiroPadrao(c, QStringLiteral("cli_senha"), 0) != 0;
    });
}

// Both sides go through Apenas_Numeros, so a change of formatting alone is not an edit. A code
// with no row also gives false, which ValidaCPFCNPJ treats as unchanged.
bool TClienteDAO::EditouCPF_CNPJ(const QString& cpfCnpj, std::int64_t codigo) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("EditouCPF_CNPJ"), [&] {
        const int c = canal_;
        sql_ = QStringLiteral("select cli_cpf_cnpj from cadcli where cli_codigo = :codigo");
        Envia_SQL(sql_);
        MapaLinha::Valores(c).inteiro(codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return false;
        return Apenas_Numeros(LC::Texto(c, QStringLiteral("cli_cpf_cnpj"))) != Apenas_Numeros(cpfCnpj);
    });
}
