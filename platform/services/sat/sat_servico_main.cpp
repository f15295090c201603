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

volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int) {
    g_parar = 1;
}

QString coluna(int canal, const char* nome) {
    return Ret_ParametroPChar(canal, QString::fromLatin1(nome));
}

// Issues the CF-e of the note named by `dados` into its satlct row; "" or why not.
QString emitir(const QString& dados) {
    const QStringList k = dados.split(QLatin1Char('|'));
    if (k.size() < 4) return QStringLiteral("Dados da venda inválidos: ") + dados;
    constexpr int c = 1;
    Envia_Parametro(QStringLiteral("select lct_vlr_nota, lct_dt_emissao from satlct where lct_fg=:fg and "
                                   "lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie"),
                    1);
    Instr_SQL(c, 1, SQL_INTEIRO, k.at(0));
    Instr_SQL(c, 0, SQL_INTEIRO, k.at(1));
    Instr_SQL(c, 0, SQL_INTEIRO, k.at(2));
    Instr_SQL(c, 0, SQL_TEXTO, k.at(3));
    Exec_SQL(c, EXEC_ABRIR);
    if (Exec_SQL(c, EXEC_EOF)) return QStringLiteral("Venda não encontrada: ") + dados;
    const QString data = coluna(c, "lct_dt_emissao").isEmpty()
                             ? QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                             : coluna(c, "lct_dt_emissao");
    const mrqservices::CFeEmitido cfe = mrqservices::Emitir_CFe(
        k.at(0).toInt(), k.at(1).toInt(), k.at(2).toInt(), k.at(3), coluna(c, "lct_vlr_nota"), data);
    Envia_Parametro(QStringLiteral("update satlct set lct_chave_cfe=:chave, lct_numero_cfe=:numero, "
                                   "lct_xml_cfe=:xml, lct_assinatura_qrcode=:qr, lct_situacao=1 where "
                                   "lct_fg=:fg and lct_nota=:nota and lct_tipo=:tipo and lct_serie=:serie"),
                    1);
    Instr_SQL(c, 1, SQL_TEXTO, cfe.Chave);
    Instr_SQL(c, 0, SQL_INTEIRO, QString::number(cfe.Numero));
    Instr_SQLPChar(c, 2, cfe.XML);
    Instr_SQL(c, 0, SQL_TEXTO, cfe.AssinaturaQRCode);
    Instr_SQL(c, 0, SQL_INTEIRO, k.at(0));
    Instr_SQL(c, 0, SQL_INTEIRO, k.at(1));
    Instr_SQL(c, 0, SQL_INTEIRO, k.at(2));
    Instr_SQL(c, 0, SQL_TEXTO, k.at(3));
    Exec_SQL(c, EXEC_EXECUTAR);
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString pasta;
    mrqservices::ConfigServicoSAT config;
    const QStringList args = app.arguments();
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
    if (pasta.isEmpty()) {
        std::fprintf(stderr, "uso: sat_servico --pasta DIR [--cenario NOME] [--atraso S] [--intervalo MS]\n");
        return 2;
    }
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);
    Host_Configurar(pasta);
    QMap<int, qint64> vistos;  // command id -> when first seen (ms of the service's clock)
    QElapsedTimer relogio;
    relogio.start();
    std::printf("sat_servico pronto\n");
    std::fflush(stdout);
    constexpr int c = 2;
    while (!g_parar) {
        try {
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
            for (; !Exec_SQL(c, EXEC_EOF); Exec_SQL(c, EXEC_PROXIMO))
                comandos.push_back({coluna(c, "cmd_id").toInt(), coluna(c, "cmd_operacao").toInt(),
                                    coluna(c, "cmd_dados_envio")});
            for (const Comando& k : comandos) {
                if (!vistos.contains(k.id)) vistos.insert(k.id, relogio.elapsed());
                if (config.Cenario == mrqservices::CenarioSAT::Nunca) continue;
                if (relogio.elapsed() - vistos.value(k.id) < config.AtrasoSegundos * 1000LL) continue;
                const bool venda =
                    k.operacao == 5 && config.Cenario != mrqservices::CenarioSAT::VendaRecusada;
                const QString emitido = venda ? emitir(k.dados) : QString();
                const QString resposta =
                    mrqservices::Resposta(k.id, k.operacao, k.dados, config.Cenario, emitido);
                const int status = config.Cenario == mrqservices::CenarioSAT::StatusErrado ? 2 : 3;
                Envia_Parametro(
                    QStringLiteral("update satcmd set cmd_dados_retorno=:retorno, cmd_status=:status "
                                   "where cmd_id=:id and cmd_status=0"),
                    1);
                Instr_SQLPChar(c, 0, resposta);
                Instr_SQL(c, 0, SQL_INTEIRO, QString::number(status));
                Instr_SQL(c, 0, SQL_INTEIRO, QString::number(k.id));
                Exec_SQL(c, EXEC_EXECUTAR);
                vistos.remove(k.id);
                std::printf("%d %d %s -> %s\n", k.id, k.operacao, qPrintable(k.dados), qPrintable(resposta));
                std::fflush(stdout);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "sat_servico: %s\n", e.what());
            std::fflush(stderr);
        }
        QThread::msleep(static_cast<unsigned long>(config.IntervaloMs));
    }
    Host_Finalizar();
    return 0;
}
