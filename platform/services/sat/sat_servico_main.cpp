// The S@T service stand-in as a program: polls satcmd of the database named by the program
// folder's dk_cmyf.ini on its own connection and answers the queued commands (ServicoSAT.h).
//   sat_servico --pasta DIR [--cenario NOME] [--atraso SEGUNDOS] [--intervalo MS]
// Prints one line per command answered; stops on SIGINT or SIGTERM.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QThread>
#include <csignal>
#include <cstdio>

#include "platform/host/dk_cmyf.h"
#include "platform/services/sat/ServicoSAT.h"

namespace {

// Set only by the signal handler and read by the polling loop; sig_atomic_t is the type a handler
// may write.
volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int) {
    g_parar = 1;
}

// Reads the named column of the current row on channel `canal`.
QString coluna(int canal, const char* nome) {
    return Ret_ParametroPChar(canal, QString::fromLatin1(nome));
}

using Linha = QMap<QString, QString>;

// A bound value: its SQL type constant and its text.
struct Valor {
    int tipo;
    QString valor;
};

// The note's key "branch|note|type|series" as the values of ":fg", ":nota", ":tipo", ":serie".
QList<Valor> chave(const QStringList& k) {
    // Needs at least four entries, which emitir checks first; a fifth item such as the flag is
    // ignored. The values are bound in order, so they must follow the order of the placeholders.
    return {{SQL_INTEIRO, k.at(0)}, {SQL_INTEIRO, k.at(1)}, {SQL_INTEIRO, k.at(2)}, {SQL_TEXTO, k.at(3)}};
}

// The rows of a statement with its values, each with the named columns.
QList<Linha> linhas(const QString& sql, const QList<Valor>& valores, const QStringList& colunas) {
    // Uses channel 1, while the polling loop uses channel 2.
    constexpr int c = 1;
    Envia_Parametro(sql, 1);
    // The first value is bound with 1 and the rest with 0, the pattern every bound statement in
    // this file follows.
    for (qsizetype i = 0; i < valores.size(); ++i)
        Instr_SQL(c, i == 0 ? 1 : 0, valores.at(i).tipo, valores.at(i).valor);
    Exec_SQL(c, EXEC_ABRIR);
    QList<Linha> r;
    // Reads up to the end, one map per row, keyed by the column names the caller asked for.
    for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO)) {
        Linha l;
        for (const QString& nome : colunas) l.insert(nome, Ret_ParametroPChar(c, nome));
        r.push_back(l);
    }
    return r;
}

// Its placeholder order, fg, nota, tipo, serie, matches the order in which chave() supplies
// values.
const QString kChave =
    QStringLiteral(" where lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie");

// The device's registration: the branch as the taxpayer it was activated for.
mrqservices::EquipamentoSAT equipamento(const QStringList& k) {
    const Linha e = linhas(QStringLiteral("select scf_razao, scf_fantasia, scf_endereco, scf_endereco_num, "
                                          "scf_complemento, scf_bairro, scf_cidade, scf_cep, scf_cnpj, "
                                          "scf_inscricao, scf_inscr_mun, scf_enquadramento from scfemp where "
                                          "scf_fg=:fg"),
                           {{SQL_INTEIRO, k.at(0)}},
                           {"scf_razao", "scf_fantasia", "scf_endereco", "scf_endereco_num",
                            "scf_complemento", "scf_bairro", "scf_cidade", "scf_cep", "scf_cnpj",
                            "scf_inscricao", "scf_inscr_mun", "scf_enquadramento"})
                        .value(0);
    mrqservices::EquipamentoSAT s;
    // Branch 3 gives serial 900000003.
    s.Serie = 900000000 + k.at(0).toInt();
    s.Nome = e.value("scf_razao");
    s.Fantasia = e.value("scf_fantasia");
    s.Logradouro = e.value("scf_endereco");
    s.Numero = e.value("scf_endereco_num");
    s.Complemento = e.value("scf_complemento");
    s.Bairro = e.value("scf_bairro");
    s.Municipio = e.value("scf_cidade");
    s.CEP = e.value("scf_cep");
    s.CNPJ = e.value("scf_cnpj");
    s.IE = e.value("scf_inscricao");
    s.IM = e.value("scf_inscr_mun");
    // Simples Nacional (1) or the normal regime (3).
    s.RegimeTributario = e.value("scf_enquadramento").toInt() == 1 ? 1 : 3;
    return s;
}

// The sale of the note as the store's application sends it to the device: the coupon row's customer
// and cash box, the note's items with their product and taxes, and its payments.
mrqservices::VendaSAT venda(const QStringList& k, const Linha& cupom, const mrqservices::EquipamentoSAT& e) {
    mrqservices::VendaSAT v;
    // The software house CNPJ and the signature are the same for every sale.
    v.CNPJSoftwareHouse = QStringLiteral("16716114000172");
    v.AssinaturaAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    v.NumeroCaixa = cupom.value("lct_caixa").toInt();
    v.CNPJEmitente = e.CNPJ;
    v.IEEmitente = e.IE;
    v.IMEmitente = e.IM;
    v.DocumentoDestinatario = cupom.value("lct_dest_cpf_cnpj");
    v.NomeDestinatario = cupom.value("lct_dest_nome");
    // The keys are the unaliased column names, which is how the rows of the query below are read
    // back.
    const QStringList colunas = {"lct_codigo",  "cad_cod_barra",   "cad_descricao",   "cad_unimed",
                                 "cad_ncm",     "lct_qtde",        "lct_preco_venda", "lct_vlr_descto",
                                 "lct_cfop",    "lct_origem_merc", "lct_cst",         "lct_aliq_icms",
                                 "lct_pis_cst", "lct_pis_aliq",    "lct_cofins_cst",  "lct_cofins_aliq"};
    // The left joins keep an item that has no product or tax row, with those columns empty.
    // Ordering by sequence sets each item's nItem.
    const QList<Linha> itens = linhas(
        QStringLiteral("select i.lct_codigo, c.cad_cod_barra, c.cad_descricao, c.cad_unimed, c.cad_ncm, "
                       "i.lct_qtde, i.lct_preco_venda, i.lct_vlr_descto, t.lct_cfop, t.lct_origem_merc, "
                       "t.lct_cst, t.lct_aliq_icms, t.lct_pis_cst, t.lct_pis_aliq, t.lct_cofins_cst, "
                       "t.lct_cofins_aliq from estlct2v i left join estcad c on c.cad_codigo=i.lct_codigo "
                       "left join estlct3v t on t.lct_fg=i.lct_fg and t.lct_tipo=i.lct_tipo and "
                       "t.lct_nota=i.lct_nota and t.lct_serie=i.lct_serie and t.lct_seq=i.lct_seq where "
                       "i.lct_fg=:fg and i.lct_nota=:nota and i.lct_tipo=:tipo and i.lct_serie=:serie "
                       "order by i.lct_seq"),
        chave(k), colunas);
    for (const Linha& l : itens) {
        mrqservices::ItemVendaSAT i;
        i.Codigo = l.value("lct_codigo");
        i.EAN = l.value("cad_cod_barra");
        i.Descricao = l.value("cad_descricao");
        i.Unidade = l.value("cad_unimed");
        i.NCM = l.value("cad_ncm");
        i.Quantidade = l.value("lct_qtde");
        i.ValorUnitario = l.value("lct_preco_venda");
        i.Desconto = l.value("lct_vlr_descto");
        i.CFOP = l.value("lct_cfop").toInt();
        i.Origem = l.value("lct_origem_merc").toInt();
        i.CSTICMS = l.value("lct_cst");
        i.AliquotaICMS = l.value("lct_aliq_icms");
        i.CSTPIS = l.value("lct_pis_cst");
        i.AliquotaPIS = l.value("lct_pis_aliq");
        i.CSTCOFINS = l.value("lct_cofins_cst");
        i.AliquotaCOFINS = l.value("lct_cofins_aliq");
        v.Itens.push_back(i);
    }
    // Payments are taken in lct_id order, and each condition name is mapped to its cMP.
    for (const Linha& l : linhas(QStringLiteral("select lct_nome_condicao, lct_valor from estlct5v") +
                                     kChave + QStringLiteral(" order by lct_id"),
                                 chave(k), {"lct_nome_condicao", "lct_valor"}))
        v.Pagamentos.push_back(
            {mrqservices::MeioPagamento_PorNome(l.value("lct_nome_condicao")), l.value("lct_valor")});
    return v;
}

// Issues the CF-e of the note named by `dados` into its satlct row, from the note's sale: the sale
// XML the device received and the coupon it gave back are both stored. "" or why not.
QString emitir(const QString& dados) {
    // The second field, the note number, also becomes the CF-e number.
    const QStringList k = dados.split(QLatin1Char('|'));
    if (k.size() < 4) return QStringLiteral("Dados da venda inválidos: ") + dados;
    const QList<Linha> cupons = linhas(
        QStringLiteral("select lct_dt_emissao, lct_hr_emissao, lct_caixa, lct_dest_nome, "
                       "lct_dest_cpf_cnpj from satlct") +
            kChave,
        chave(k), {"lct_dt_emissao", "lct_hr_emissao", "lct_caixa", "lct_dest_nome", "lct_dest_cpf_cnpj"});
    if (cupons.isEmpty()) return QStringLiteral("Venda não encontrada: ") + dados;
    const Linha& cupom = cupons.first();
    // The coupon is dated as the sale: its emission date and time as the application stored them.
    QDate data = QDate::fromString(cupom.value("lct_dt_emissao"), QStringLiteral("dd/MM/yyyy"));
    QTime hora = QTime::fromString(cupom.value("lct_hr_emissao"), QStringLiteral("hh:mm:ss"));
    if (!data.isValid()) data = QDate::currentDate();
    if (!hora.isValid()) hora = QTime::currentTime();
    const mrqservices::EquipamentoSAT e = equipamento(k);
    const QString xmlVenda = mrqservices::XML_DadosVenda(venda(k, cupom, e));
    mrqservices::CFeEmitido cfe;
    const QString recusa = mrqservices::Emitir_CFe(
        xmlVenda, e, QDateTime(data, QTime(hora.hour(), hora.minute(), hora.second())), k.at(1).toInt(), cfe);
    constexpr int c = 1;
    // The coupon row keeps the device's last answer and when it came, issued or not.
    Envia_Parametro(QStringLiteral("update satlct set lct_last_status_cod=:codigo, lct_last_status=:status, "
                                   "lct_dt_processamento=curdate(), lct_hr_processamento=curtime()") +
                        kChave,
                    1);
    // Bound in placeholder order: codigo, then status, then the four key values.
    Instr_SQL(
        c, 1, SQL_INTEIRO,
        QString::number(recusa.isEmpty() ? mrqservices::kCodigoEmitido : mrqservices::kCodigoNaoEmitido));
    Instr_SQL(c, 0, SQL_TEXTO, recusa.isEmpty() ? QStringLiteral("Emitido com sucesso") : recusa.left(255));
    for (const Valor& v : chave(k)) Instr_SQL(c, 0, v.tipo, v.valor);
    Exec_SQL(c, EXEC_EXECUTAR);
    // On refusal it returns before the second update, so the row's key, number, XMLs and situation
    // stay as they were.
    if (!recusa.isEmpty()) return recusa;
    Envia_Parametro(QStringLiteral("update satlct set lct_chave_cfe=:chave, lct_numero_cfe=:numero, "
                                   "lct_xml_cfe=:xml, lct_assinatura_qrcode=:qr, lct_xml_envio_venda=:envio, "
                                   "lct_situacao=1") +
                        kChave,
                    1);
    // Bound in the order chave, numero, xml, qr, envio and then the key values; the two XML texts
    // go through Instr_SQLPChar.
    Instr_SQL(c, 1, SQL_TEXTO, cfe.Chave);
    Instr_SQL(c, 0, SQL_INTEIRO, QString::number(cfe.Numero));
    Instr_SQLPChar(c, 2, cfe.XML);
    Instr_SQL(c, 0, SQL_TEXTO, cfe.AssinaturaQRCode);
    Instr_SQLPChar(c, 2, xmlVenda);
    for (const Valor& v : chave(k)) Instr_SQL(c, 0, v.tipo, v.valor);
    Exec_SQL(c, EXEC_EXECUTAR);
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString pasta;
    mrqservices::ConfigServicoSAT config;
    const QStringList args = app.arguments();
    // Arguments are read in name and value pairs, so a trailing unpaired argument is ignored. An
    // unknown name, or a value that is not a number, as in "--atraso x", exits with 2.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& nome = args.at(i);
        const QString& valor = args.at(i + 1);
        bool ok = true;
        if (nome == QLatin1String("--pasta"))
            pasta = valor;
        else if (nome == QLatin1String("--cenario"))
            ok = mrqservices::CenarioSAT_PorNome(valor, config.Cenario);
        else if (nome == QLatin1String("--atraso"))
            config.AtrasoSegundos = valor.toInt(&ok);
        else if (nome == QLatin1String("--intervalo"))
            config.IntervaloMs = valor.toInt(&ok);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "sat_servico: argumento inválido %s %s\n", qPrintable(nome),
                         qPrintable(valor));
            return 2;
        }
    }
    // --pasta is the only required argument; without it the program prints its usage and exits
    // with 2.
    if (pasta.isEmpty()) {
        std::fprintf(stderr, "uso: sat_servico --pasta DIR [--cenario NOME] [--atraso S] [--intervalo MS]\n");
        return 2;
    }
    // Either signal only sets the flag, and the loop finishes its current pass before stopping.
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);
    Host_Configurar(pasta);
    // Keeps each pending command's first sighting, so the delay is measured from that moment and
    // not from each read.
    QMap<int, qint64> vistos;  // command id -> when first seen (ms of the service's clock)
    QElapsedTimer relogio;
    relogio.start();
    std::printf("sat_servico pronto\n");
    std::fflush(stdout);
    constexpr int c = 2;
    while (!g_parar) {
        try {
            // Only queued rows (status 0), oldest id first.
            Envia_Parametro(QStringLiteral("select cmd_id, cmd_operacao, cmd_dados_envio from satcmd where "
                                           "cmd_status=0 order by cmd_id"),
                            1);
            Instr_SQL(c, 1, SQL_SEM_PARAMETROS, QString());
            Exec_SQL(c, EXEC_ABRIR);
            struct Comando {
                int id, operacao;
                QString dados;
            };
            QList<Comando> comandos;
            // All rows are copied out before any answer is made, because each answer then runs its
            // own statements, including the update on this same channel.
            for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
                comandos.push_back({coluna(c, "cmd_id").toInt(), coluna(c, "cmd_operacao").toInt(),
                                    coluna(c, "cmd_dados_envio")});
            for (const Comando& k : comandos) {
                // With a delay of 5 s, a command first seen at 1000 ms is answered on the first
                // pass at or after 6000 ms.
                if (!vistos.contains(k.id)) vistos.insert(k.id, relogio.elapsed());
                // Under Nunca commands are recorded but never answered, so their rows stay at
                // status 0.
                if (config.Cenario == mrqservices::CenarioSAT::Nunca) continue;
                if (relogio.elapsed() - vistos.value(k.id) < config.AtrasoSegundos * 1000LL) continue;
                // Under VendaRecusada emitir is skipped, so nothing is written to satlct.
                const bool venda =
                    k.operacao == 5 && config.Cenario != mrqservices::CenarioSAT::VendaRecusada;
                const QString emitido = venda ? emitir(k.dados) : QString();
                const QString resposta =
                    mrqservices::Resposta(k.id, k.operacao, k.dados, config.Cenario, emitido);
                // StatusErrado writes the reply with status 2; every other scenario writes 3.
                const int status = config.Cenario == mrqservices::CenarioSAT::StatusErrado ? 2 : 3;
                // The status-0 condition leaves a row untouched if its status has changed since it
                // was read.
                Envia_Parametro(
                    QStringLiteral("update satcmd set cmd_dados_retorno=:retorno, cmd_status=:status "
                                   "where cmd_id=:id and cmd_status=0"),
                    1);
                Instr_SQLPChar(c, 0, resposta);
                Instr_SQL(c, 0, SQL_INTEIRO, QString::number(status));
                Instr_SQL(c, 0, SQL_INTEIRO, QString::number(k.id));
                Exec_SQL(c, EXEC_EXECUTAR);
                // Answered ids are dropped, so the map only holds pending commands.
                vistos.remove(k.id);
                std::printf("%d %d %s -> %s\n", k.id, k.operacao, qPrintable(k.dados), qPrintable(resposta));
                std::fflush(stdout);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sat_servico: %s\n", e.what());
            std::fflush(stderr);
        }
        // The pause follows every pass, including one that ended in an error.
        QThread::msleep(static_cast<unsigned long>(config.IntervaloMs));
    }
    // Reached only after a signal has set the flag.
    Host_Finalizar();
    return 0;
}
