#include "customers/ClienteDAO.h"

#include <QList>
#include <QRegularExpression>

#include "customers/ClienteUtil.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Texto.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;

const QString kClasseClienteDAO = QStringLiteral("TClienteDAO");

// Items of a packed view record; a missing field reads as empty.
QString campoLista(const QStringList& campos, int i) {
    return i < campos.size() ? campos.at(i) : QString();
}

// The statement under construction and its values, in the order of their names in the text.
struct Montagem {
    QString sql;
    QList<QPair<int, QString>> valores;
    int proximaLista = 0;

    void texto(const QString& t) { sql += t; }
    // Typed texts are compared with latin1 columns: what Windows-1252 lacks becomes "?", so that
    // the search finds nothing instead of failing.
    void valor(int tipo, const QString& v) {
        valores.append({tipo, tipo == SQL_TEXTO ? Win1252::representavel(v) : v});
    }
    // One named parameter per item of a comma list of codes; anything that is not a list of
    // integers is refused rather than placed in the statement.
    QString lista(const QString& texto) {
        QStringList nomes;
        for (const QString& item : texto.split(QLatin1Char(','))) {
            const QString t = item.trimmed();
            bool ok = false;
            t.toLongLong(&ok);
            if (!ok) throw Exception(QStringLiteral("Lista de códigos inválida: \"%1\"").arg(texto));
            const QString nome = QStringLiteral(":lst%1").arg(proximaLista++);
            nomes << nome;
            valor(SQL_INTEIRO, t);
        }
        return nomes.join(QLatin1Char(','));
    }
};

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
QString deCadcli(const TFilterCliente& f, Montagem& m) {
    const QString nome = f.Nome.trimmed();
    if (nome.isEmpty()) return QStringLiteral(" from cadcli ");
    QString s = QStringLiteral(" from (select cli_codigo as nome_codigo from cadcli where cli_nome like ");
    if (f.NomeContendo) {
        s += QStringLiteral(":nome");
        m.valor(SQL_TEXTO, QLatin1Char('%') + Escapa_Like(nome) + QLatin1Char('%'));
    } else {
        s += QStringLiteral("_utf8 :nome collate utf8_unicode_ci");
        m.valor(SQL_TEXTO, nome);
    }
    return s +
           QStringLiteral(") nome_busca inner join cadcli on cadcli.cli_codigo = nome_busca.nome_codigo ");
}

}  // namespace

TClienteDAO::TClienteDAO(int canal) : canal_(canal) {}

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

std::unique_ptr<TCliente> TClienteDAO::Retrieve(const TKeyCliente& key) {
    return Protege_Generico(
        kClasseClienteDAO, QStringLiteral("Retrieve"), [&]() -> std::unique_ptr<TCliente> {
            const int c = canal_;
            sql_ = SQL_Cliente(true);
            Envia_SQL(sql_);
            Instr_SQL(c, 1, SQL_INTEIRO, QString::number(key.GetCodigo()));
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
        const TFilterCliCnvBig& big = *f.CliCnvBig;
        Montagem m;
        // The server cannot tell how few customers a typed name keeps and would walk every
        // membership first: with a name, the customers it finds are joined in the order written.
        const QString juntaPrimeiro =
            f.Nome.trimmed().isEmpty() ? QStringLiteral("select ") : QStringLiteral("select straight_join ");
        // 1. Columns and joins.
        if (f.GetDependentes()) {
            m.texto(
                juntaPrimeiro +
                QStringLiteral("cadcli.*,  trim(substring(clicnv.cnv_observacao,1,255)) as observacao1,   "
                               "trim(substring(clicnv.cnv_observacao,256,255)) as observacao2,   ") +
                kDependentesCliente + QStringLiteral(",   clicnv.*,  ") + kDependentesConvenio +
                QStringLiteral(",  cliref.*, cid_uf,  cadcli2.*"));
            if (f.CarregarEmpresa) m.texto(QStringLiteral(",caremp.*"));
            if (big.Ativo) m.texto(QStringLiteral(",clicnvbig.*,paradm3.par_descricao_empresa"));
            if (f.CarregarConsentimento) m.texto(QStringLiteral(",zarivov_lgpd_clicnv.*"));
            m.texto(deCadcli(f, m));
            m.texto(QStringLiteral(
                "  inner join clicnv on cadcli.cli_codigo=cnv_cliente  left join cliref on "
                "cadcli.cli_codigo = ref_cliente  inner join carcid on cid_cidade = cli_cidade  left join "
                "cadcli2 on "
                "cadcli2.cli_codigo = cadcli.cli_codigo"));
            if (f.CarregarEmpresa) m.texto(QStringLiteral(" inner join caremp on cnv_empresa = emp_empresa"));
            if (big.Ativo)
                m.texto(QStringLiteral(
                    " left join clicnvbig on cadcli.cli_codigo = big_cliente and cnv_empresa = big_empresa "
                    "left join "
                    "paradm3 on big_cod_adm = par_codigo_adm and big_id_empresa = par_cod_empresa"));
        } else {
            m.texto(
                juntaPrimeiro +
                QStringLiteral("cadcli.*,   trim(substring(clicnv.cnv_observacao,1,255)) as observacao1,   "
                               "trim(substring(clicnv.cnv_observacao,256,255)) as observacao2,  clicnv.*, "
                               "cliref.*, cid_uf, "
                               "cadcli2.*"));
            if (f.CarregarEmpresa) m.texto(QStringLiteral(",caremp.*"));
            if (big.Ativo) m.texto(QStringLiteral(",clicnvbig.*"));
            if (f.CarregarConsentimento) m.texto(QStringLiteral(",zarivov_lgpd_clicnv.*"));
            m.texto(deCadcli(f, m));
            m.texto(QStringLiteral(
                "  inner join clicnv on cadcli.cli_codigo=cnv_cliente  inner join carcid on "
                "cid_cidade "
                "= cli_cidade  left join cliref on cadcli.cli_codigo = ref_cliente  left join cadcli2 on "
                "cadcli2.cli_codigo = cadcli.cli_codigo"));
            if (f.CarregarEmpresa) m.texto(QStringLiteral(" inner join caremp on cnv_empresa = emp_empresa"));
            if (big.Ativo)
                m.texto(QStringLiteral(
                    " left join clicnvbig on cadcli.cli_codigo = big_cliente and cnv_empresa = big_empresa"));
        }
        if (f.CarregarConsentimento)
            m.texto(
                QStringLiteral(" left join zarivov_lgpd_clicnv on cadcli.cli_codigo = lgpd_cliente and "
                               "cnv_empresa = lgpd_empresa"));

        // 2 to 29. Criteria.
        m.texto(QStringLiteral(" where 1=:um and ifnull(cli_anonimizado,0) <> 1"));
        m.valor(SQL_INTEIRO, QStringLiteral("1"));
        if (!f.GetBatchConvenios().trimmed().isEmpty())
            m.texto(QStringLiteral(" and cnv_empresa in (") + m.lista(f.GetBatchConvenios()) +
                    QLatin1Char(')'));
        if (f.GetConvenioIni() > 0 && f.GetConvenioFim() > 0) {
            m.texto(QStringLiteral(" and cnv_empresa between :emp1 and :emp2"));
            m.valor(SQL_INTEIRO, QString::number(f.GetConvenioIni()));
            m.valor(SQL_INTEIRO, QString::number(f.GetConvenioFim()));
        }
        if (f.GetClienteIni() > 0 && f.GetClienteFim() > 0) {
            m.texto(QStringLiteral(" and cadcli.cli_codigo between :cli1 and :cli2"));
            m.valor(SQL_INTEIRO, QString::number(f.GetClienteIni()));
            m.valor(SQL_INTEIRO, QString::number(f.GetClienteFim()));
        }
        if (f.GetIgnoreCodCliente() > 0) {
            m.texto(QStringLiteral(" and cadcli.cli_codigo not in (:ignorar)"));
            m.valor(SQL_INTEIRO, QString::number(f.GetIgnoreCodCliente()));
        }
        if (!f.BatchClientes.trimmed().isEmpty())
            m.texto(QStringLiteral(" and cadcli.cli_codigo in (") + m.lista(f.BatchClientes) +
                    QLatin1Char(')'));
        if (f.GetContendoMensagem() == 0)
            m.texto(QStringLiteral(R"( and (cnv_mensagem <> "" and cnv_mensagem is not null))"));
        else if (f.GetContendoMensagem() == 1)
            m.texto(QStringLiteral(R"( and (cnv_mensagem = "" or cnv_mensagem is null))"));
        if (!f.GetBatchCidade().trimmed().isEmpty())
            m.texto(QStringLiteral(" and cli_cidade in (") + m.lista(f.GetBatchCidade()) + QLatin1Char(')'));
        if (!f.GetBatchBairro().trimmed().isEmpty())
            m.texto(QStringLiteral(" and cli_bairro in (") + m.lista(f.GetBatchBairro()) + QLatin1Char(')'));
        if (f.GetColaborador() > 0) {
            m.texto(QStringLiteral(" and cli_cod_vend = :vendedor"));
            m.valor(SQL_INTEIRO, QString::number(f.GetColaborador()));
        }
        if (!f.GetDataCadastroIni().isEmpty() && !f.GetDataCadastroFim().isEmpty()) {
            m.texto(QStringLiteral(" and cnv_dt_cadastro between :dtCadIni and :dtCadFim"));
            m.valor(SQL_DATA, f.GetDataCadastroIni());
            m.valor(SQL_DATA, f.GetDataCadastroFim());
        }
        if (!f.GetAlteracaoSituacaoIni().isEmpty() && !f.GetAlteracaoSituacaoFim().isEmpty()) {
            m.texto(QStringLiteral(" and cnv_dt_alt_sit between :AlterSituacaoIni and :AlterSituacaoFim"));
            m.valor(SQL_DATA, f.GetAlteracaoSituacaoIni());
            m.valor(SQL_DATA, f.GetAlteracaoSituacaoFim());
        }
        if (!f.BatchSituacoes.trimmed().isEmpty())
            m.texto(QStringLiteral(" and cnv_situacao in (") + m.lista(f.BatchSituacoes) + QLatin1Char(')'));
        else if (f.GetSituacao() != 0)
            m.texto(QStringLiteral(" and cnv_situacao = ") + QString::number(f.GetSituacao() - 1));
        else if (f.GetIgnoreInativos())
            m.texto(QStringLiteral(" and cnv_situacao <> 3"));
        if (f.IgnoreExcluidos) m.texto(QStringLiteral(" and cnv_situacao <> 9"));
        if (f.SomenteComCPFCNPJ) m.texto(QStringLiteral(R"( and cli_cpf_cnpj <> "")"));
        if (f.GetClienteSPC() == 0)
            m.texto(QStringLiteral(" and cli_spc=1"));
        else if (f.GetClienteSPC() == 1)
            m.texto(QStringLiteral(" and cli_spc=0"));
        if (f.GetIdentificacao() == 1)
            m.texto(QStringLiteral(" and (cnv_identificacao is not null and cnv_identificacao<>0)"));
        else if (f.GetIdentificacao() == 2)
            m.texto(QStringLiteral(" and (cnv_identificacao is null or cnv_identificacao=0 )"));
        if (f.GetCartaoEntregue() == 1)
            m.texto(QStringLiteral(" and (cnv_cartao_entregue = 0 or cnv_cartao_entregue is null)"));
        else if (f.GetCartaoEntregue() == 2)
            m.texto(QStringLiteral(" and (cnv_cartao_entregue = 1) "));
        if (f.GetBanco() > 0) {
            m.texto(QStringLiteral(" and cnv_banco =:banco"));
            m.valor(SQL_INTEIRO, QString::number(f.GetBanco()));
        }
        if (!f.GetCPFCNPJ().isEmpty()) {
            if (f.IgnoreMascaraCPFCNPJ) {
                m.texto(QStringLiteral(" and ") + kCpfSemMascara + QStringLiteral(" = :cpf_cnpj "));
                m.valor(SQL_TEXTO, Apenas_Numeros(f.GetCPFCNPJ()));
            } else {
                m.texto(QStringLiteral(" and cli_cpf_cnpj = :cpf_cnpj "));
                m.valor(SQL_TEXTO, f.GetCPFCNPJ());
            }
        }
        if (!f.GetCartao().isEmpty()) {
            m.texto(QStringLiteral(" and cnv_num_cartao = :num_cartao "));
            m.valor(SQL_TEXTO, f.GetCartao());
        }
        if (!f.GetMatricula().isEmpty()) {
            m.texto(QStringLiteral(" and ((cnv_matricula = :matricula)"));
            m.valor(SQL_TEXTO, f.GetMatricula());
            if (f.BuscaCartaoOuDocumento) {
                // Sub-queries instead of joins: a membership with several dependents' cards stays one row.
                m.texto(QStringLiteral(
                    " or exists (select 1 from clicnvdep cd where cd.dep_cliente = clicnv.cnv_cliente and "
                    "cd.dep_empresa = clicnv.cnv_empresa and cd.dep_cartao = :cartao_doc)"
                    " or exists (select 1 from clicnvbig cb where cb.big_cliente = clicnv.cnv_cliente and "
                    "cb.big_empresa = clicnv.cnv_empresa and cb.big_cartao = :cartao_doc)"
                    " or (cli_cpf_cnpj = :cartao_doc)"));
                m.valor(SQL_TEXTO, f.CartaoOuDocumento);
            }
            if (f.UsarCPFCNPJAlternativo) {
                m.texto(QStringLiteral(" or (") + kCpfSemMascara + QStringLiteral(" = :cpf_alternativo)"));
                m.valor(SQL_TEXTO, f.CPFCNPJAlternativo);
            }
            if (f.UsarCartaoAlternativo) {
                m.texto(QStringLiteral(" or (cnv_num_cartao = :cartao_alternativo)"));
                m.valor(SQL_TEXTO, f.CartaoAlternativo);
            }
            m.texto(QStringLiteral(")"));
        }
        if (f.IgnoreTrocamos) m.texto(QStringLiteral(R"( and cli_nome not like "TROCAMOS para%")"));
        if (big.Ativo) {
            if (!big.Cartao.isEmpty()) {
                m.texto(QStringLiteral(" and big_cartao = :big_cartao"));
                m.valor(SQL_TEXTO, big.Cartao);
            }
            if (!big.MatriculaTitular.isEmpty()) {
                m.texto(QStringLiteral(" and big_matricula_titular = :big_matricula_titular"));
                m.valor(SQL_TEXTO, big.MatriculaTitular);
            }
            if (!big.IdEmpresa.isEmpty()) {
                m.texto(QStringLiteral(" and big_id_empresa = :big_id_empresa"));
                m.valor(SQL_TEXTO, big.IdEmpresa);
            }
        }
        if (!f.BatchTiposConvenio.trimmed().isEmpty()) {
            // The kind is the company's: read through the join when it is there, else by the codes.
            const QString lista = m.lista(f.BatchTiposConvenio);
            if (f.CarregarEmpresa)
                m.texto(QStringLiteral(" and emp_convenio in (") + lista + QStringLiteral(") "));
            else
                m.texto(QStringLiteral(
                            " and cnv_empresa in (select emp_empresa from caremp where emp_convenio in (") +
                        lista + QStringLiteral(")) "));
        }
        if (!f.InscricaoEstadual.isEmpty()) {
            m.texto(QStringLiteral(" and cli_ie = :ie"));
            m.valor(SQL_TEXTO, f.InscricaoEstadual);
        }
        if (f.SemInscricaoEstadual) m.texto(QStringLiteral(R"( and cli_ie = "")"));
        // 30. Order.
        if (f.GetOrdem() == 0)
            m.texto(QStringLiteral(" order by cli_nome"));
        else if (f.GetOrdem() == 3)
            m.texto(QStringLiteral(" order by cli_bairro, cli_nome"));
        else
            m.texto(QStringLiteral(" group by cnv_cliente, cnv_empresa order by cnv_cliente, cnv_empresa"));

        sql_ = m.sql;
        const int c = canal_;
        Envia_SQL(sql_);
        for (qsizetype i = 0; i < m.valores.size(); ++i)
            Instr_SQL(c, i == 0 ? 1 : 0, m.valores.at(i).first, m.valores.at(i).second);
        Exec_SQL(c, EXEC_ABRIR);

        auto lista = std::make_unique<TListaObjetos<TCliente>>();
        TCliente* atual = nullptr;
        QString anterior;
        bool primeiro = true;
        while (!Exec_SQL(c, EXEC_EOF)) {
            const QString codigo = Ret_Parametro(c, QStringLiteral("cli_codigo"));
            if (primeiro || codigo != anterior) {
                lista->push_back(TableCliente(f.GetDependentes()));
                atual = lista->back().get();
                anterior = codigo;
                primeiro = false;
            }
            atual->GetConvenios().push_back(TableToClienteConvenio(
                f.GetDependentes(), big.Ativo, f.CarregarEmpresa, f.CarregarConsentimento));
            Exec_SQL(c, EXEC_PROXIMO);
        }
        return lista;
    });
}

std::unique_ptr<TCliente> TClienteDAO::TableCliente(bool lerDependentes) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("TableCliente"), [&] {
        const int c = canal_;
        auto col = [c](const char* nome) { return Ret_Parametro(c, QString::fromLatin1(nome)); };
        auto cli = std::make_unique<TCliente>();
        cli->GetKey().SetCodigo(LC::Inteiro64OuPadrao(col("cli_codigo")));
        cli->SetNome(col("cli_nome"));
        cli->SetEndereco(col("cli_endereco"));
        cli->SetEnderecoNum(col("cli_endereco_num"));
        cli->SetCidade(LC::InteiroOuPadrao(col("cli_cidade")));
        cli->CidadeUF = col("cid_uf");
        cli->SetBairro(LC::InteiroOuPadrao(col("cli_bairro")));
        cli->SetComplemento(col("cli_complemento"));
        cli->SetProximo(col("cli_proximo"));
        cli->SetCEP(col("cli_cep"));
        cli->SetTelefone(col("cli_telefone"));
        cli->SetCelular(col("cli_celular"));
        const QStringList emails = Ret_ParametroPChar(c, QStringLiteral("cli_email")).split(QLatin1Char(';'));
        void (TCliente::*setEmail[])(const QString&) = {&TCliente::SetEmail1, &TCliente::SetEmail2,
                                                        &TCliente::SetEmail3, &TCliente::SetEmail4,
                                                        &TCliente::SetEmail5};
        for (int i = 0; i < 5 && i < emails.size(); ++i)
            if (!emails.at(i).trimmed().isEmpty()) (cli.get()->*setEmail[i])(emails.at(i));
        cli->SetDataNascimento(col("cli_dt_nascto"));
        cli->SetNaturalidade(col("cli_local_nascto"));
        cli->SetSexo(static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("cli_sexo"))));
        cli->SetCPFCNPJ(col("cli_cpf_cnpj"));
        cli->SetNumeroDoc(col("cli_doc_numero"));
        cli->SetTipoDocumento(LC::InteiroOuPadrao(col("cli_doc_tipo_docto"), 1));
        cli->SetOrgaoExp(col("cli_doc_orgao_exp"));
        cli->SetDocumentoUF(col("cli_doc_uf"));
        cli->SetInscricaoEstadual(col("cli_ie"));
        cli->SetTipoContribuinte(
            static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("cli_tipo_contribuinte"))));
        cli->SetSuframa(col("cli_suframa"));
        cli->SetSenha(LC::InteiroOuPadrao(col("cli_senha")));
        cli->SetNomePai(col("cli_nome_pai"));
        cli->SetNomeMae(col("cli_nome_mae"));
        cli->SetEstadoCivil(static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("cli_estado_civil"))));
        cli->SetConjuge(col("cli_conjuge"));
        cli->SetDataNascConjuge(col("cli_dt_nascto_conj"));
        cli->SetRendaFamiliar(LC::MoedaBranda(col("cli_renda_familiar")));
        cli->SetCasaPropria(LC::Flag(col("cli_casa_propria")));
        cli->SetTempoResidencia(LC::InteiroOuPadrao(col("cli_tempo_resid")));
        cli->SetSPC(LC::Flag(col("cli_spc")));
        cli->SetNaoLigarPosVenda(LC::Flag(col("cli_nao_ligar_pv")));
        cli->SetContaContabil(LC::InteiroOuPadrao(col("cli_conta_contabil")));
        cli->SetPontuacao(LC::InteiroOuPadrao(col("cli_pontuacao")));
        cli->SetBeneficio(LC::InteiroOuPadrao(col("cli_beneficio")));
        cli->SetControle(LC::InteiroOuPadrao(col("cli_controle")));
        cli->SetVendedor(LC::InteiroOuPadrao(col("cli_cod_vend")));
        cli->SetISSRetidoNFSe(LC::BoolBrando(col("cli_iss_retido_nfse")));
        cli->SetTermoAssinado(LC::BoolBrando(col("cli_termoassinado")));
        cli->SetAnonimizado(LC::BoolBrando(col("cli_anonimizado")));
        cli->SetReferencia1(col("ref_referencia1"));
        cli->SetReferencia2(col("ref_referencia2"));
        cli->SetReferencia3(col("ref_referencia3"));
        cli->SetReferencia4(col("ref_referencia4"));
        if (lerDependentes) {
            const QString pacote = Ret_ParametroPChar(c, QStringLiteral("cadclidep")).trimmed();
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
        auto col = [c](const char* nome) { return Ret_Parametro(c, QString::fromLatin1(nome)); };
        auto cnv = std::make_unique<TClienteConvenio>();
        cnv->GetKey().GetCliente().SetCodigo(LC::Inteiro64OuPadrao(col("cnv_cliente")));
        cnv->GetKey().SetConvenio(LC::InteiroOuPadrao(col("cnv_empresa")));
        cnv->SetNumeroCartao(col("cnv_num_cartao"));
        cnv->SetMatricula(col("cnv_matricula"));
        cnv->SetIdentificacao(LC::InteiroOuPadrao(col("cnv_identificacao")));
        cnv->SetCartaoEntregue(LC::Flag(col("cnv_cartao_entregue")));
        cnv->SetBloqPBMAPrazo(LC::Flag(col("cnv_bloq_pbm_aprazo")));
        cnv->SetDiaVencimento(LC::InteiroOuPadrao(col("cnv_dia_vecto")));
        cnv->SetPrazo(LC::InteiroOuPadrao(col("cnv_prazo")));
        cnv->SetCarencia(LC::InteiroOuPadrao(col("cnv_carencia")));
        cnv->SetCobrarJuros(LC::Flag(col("cnv_cobrar_juros")));
        cnv->SetLimiteCredito(LC::MoedaBranda(col("cnv_limite_credito")));
        cnv->SetJurosAtraso(LC::Flag(col("cnv_juros_atraso")));
        cnv->SetDescAVista(LC::MoedaBranda(col("cnv_desc_avista")));
        cnv->SetDescAPrazo(LC::MoedaBranda(col("cnv_desc_aprazo")));
        cnv->SetDescCheque(LC::MoedaBranda(col("cnv_desc_cheque")));
        cnv->SetDescCartao(LC::MoedaBranda(col("cnv_desc_cartao")));
        cnv->SetSituacao(static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("cnv_situacao"))));
        cnv->SetDataCadastro(col("cnv_dt_cadastro"));
        cnv->SetDataAlteracaoSituacao(col("cnv_dt_alt_sit"));
        cnv->SetDataUltimaAlteracao(col("cnv_dt_ult_alteracao"));
        cnv->SetCurvaABC(col("cnv_curva_abc"));
        cnv->SetDataUltimaCompra(col("cnv_dt_ult_compra"));
        cnv->SetValorMaiorCompra(LC::MoedaBranda(col("cnv_vlr_maior_cpr")));
        cnv->SetBanco(LC::InteiroOuPadrao(col("cnv_banco")));
        cnv->SetAgencia(col("cnv_agencia"));
        cnv->SetContaCorrente(col("cnv_conta_corrente"));
        cnv->SetOperacaoConta(col("cnv_operacao_conta"));
        cnv->SetEmpresaTrabalho(col("cnv_empr_trab"));
        cnv->SetEnderecoTrabalho(col("cnv_ende_trab"));
        cnv->SetNumeroTrabalho(col("cnv_num_trab"));
        cnv->SetBairroTrabalho(LC::InteiroOuPadrao(col("cnv_bairro_trab")));
        cnv->SetFoneTrabalho(col("cnv_fone_trab"));
        cnv->SetFuncaoTrabalho(col("cnv_funcao"));
        cnv->SetDataAdmissao(col("cnv_data_admissao"));
        cnv->SetMensagem(col("cnv_mensagem"));
        cnv->SetObservacao1(col("observacao1"));
        cnv->SetObservacao2(col("observacao2"));
        cnv->SetBloquearSistemaFidelidade(LC::Flag(col("cnv_bloquear_sistema_fidelidade")));
        cnv->SetIntegracaoFidelidade(
            static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("cnv_integracao_fidelidade"))));
        cnv->SetColaboradorFidelizouMarka(LC::InteiroOuPadrao(col("cnv_colaborador_fidelizou_marka")));
        cnv->SetCopiaEndereco(LC::Flag(col("cnv_copia_endereco")));
        cnv->SetCopiaCPF(LC::Flag(col("cnv_copia_cpf")));
        cnv->SetCopiaRG(LC::Flag(col("cnv_copia_rg")));
        cnv->SetLiberarCobrancaTE(LC::Flag(col("cnv_liberar_cobranca_te")));
        cnv->SetFilialGravouCadastro(LC::InteiroOuPadrao(col("cnv_fg_gravou_cadastro")));
        cnv->SetUsuarioGravouCadastro(col("cnv_usuario_gravou_cadastro"));
        cnv->SetCidadeTrabalho(LC::InteiroOuPadrao(col("cnv_cidade_trab")));
        cnv->SetPraticarMenorPreco(
            static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("cnv_praticar_menor_preco"), 2)));
        if (lerEmpresa) {
            cnv->SetNomeConvenio(col("emp_razao"));
            cnv->SetCNPJ(col("emp_cnpj"));
        }
        if (lerDependentes) {
            const QString pacote = Ret_ParametroPChar(c, QStringLiteral("clicnvdep")).trimmed();
            if (!pacote.isEmpty()) cnv->SetDependentes(TableToDependentesConvenio(cnv->GetKey(), pacote));
        }
        if (lerCliCnvBig && !col("big_cartao").trimmed().isEmpty()) {
            auto b = std::make_unique<TCliCnvBig>();
            b->Key = cnv->GetKey().Clone();
            b->CodigoAdministradora = col("big_cod_adm");
            b->IdEmpresa = col("big_id_empresa");
            b->DescricaoEmpresa = col("big_desc_empresa");
            if (b->DescricaoEmpresa.isEmpty()) b->DescricaoEmpresa = col("par_descricao_empresa");
            b->TipoCliente = static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("big_tipo_cliente")));
            b->Cartao = col("big_cartao");
            b->MatriculaTitular = col("big_matricula_titular");
            b->Limite = LC::MoedaBranda(col("big_limite"));
            cnv->CliCnvBig = std::move(b);
        }
        if (lerConsentimento && LC::InteiroOuPadrao(col("lgpd_empresa")) > 0) {
            auto z = std::make_unique<TZarivovLGPD_CliCnv>();
            z->Key->GetCliente().SetCodigo(LC::Inteiro64OuPadrao(col("cnv_cliente")));
            z->Key->SetConvenio(LC::InteiroOuPadrao(col("cnv_empresa")));
            z->Status = static_cast<std::uint8_t>(LC::InteiroOuPadrao(col("lgpd_status")));
            z->DataUltimaAlteracao = DateUtil::dataHoraDeTexto(col("lgpd_dt_ult_alteracao"));
            cnv->ZarivovLGPD = std::move(z);
        }
        return cnv;
    });
}

TListaObjetos<TDependente> TClienteDAO::TableToDependentesCliente(const TKeyCliente& key,
                                                                  const QString& texto) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("TableToDependentesCliente"), [&] {
        TListaObjetos<TDependente> lista;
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

bool TClienteDAO::Existe_Senha_Informada_Cliente(const TKeyCliente& key) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("Existe_Senha_Informada_Cliente"), [&] {
        const int c = canal_;
        sql_ = QStringLiteral("select cli_senha from cadcli where cli_codigo = :cliente");
        Envia_SQL(sql_);
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(key.GetCodigo()));
        Exec_SQL(c, EXEC_ABRIR);
        return !Exec_SQL(c, EXEC_EOF) &&
               LC::InteiroOuPadrao(Ret_Parametro(c, QStringLiteral("cli_senha"))) != 0;
    });
}

bool TClienteDAO::EditouCPF_CNPJ(const QString& cpfCnpj, std::int64_t codigo) {
    return Protege_Generico(kClasseClienteDAO, QStringLiteral("EditouCPF_CNPJ"), [&] {
        const int c = canal_;
        sql_ = QStringLiteral("select cli_cpf_cnpj from cadcli where cli_codigo = :codigo");
        Envia_SQL(sql_);
        Instr_SQL(c, 1, SQL_INTEIRO, QString::number(codigo));
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) return false;
        return Apenas_Numeros(Ret_Parametro(c, QStringLiteral("cli_cpf_cnpj"))) != Apenas_Numeros(cpfCnpj);
    });
}
