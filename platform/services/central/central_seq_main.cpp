// The central numbering server stand-in as a program, for running the module by hand: listens on
// 127.0.0.1 (port from the first argument, default a free one), prints its port, then one line per
// request. Host parameter 133 then reads "http://127.0.0.1:PORT/seq/". When its folder holds the
// host's dk_cmyf.ini, it watches the sessions of that database on a connection of its own, so that
// an NF-e number granted to a session that ended unconfirmed is given back.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <csignal>
#include <cstdio>

#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"

namespace {
volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int) {
    g_parar = 1;
}
// Who holds a connection id of the chain's database now; a null text when it cannot be told.
QString sessao(const QString& conexao) {
    const QString sql = mrqservices::SqlSessao(conexao);
    if (sql.isNull()) return QStringLiteral("");
    try {
        constexpr int c = 1;
        Envia_Parametro(sql, 1);
        Instr_SQL(c, 1, SQL_SEM_PARAMETROS, QString());
        Exec_SQL(c, EXEC_ABRIR);
        return Exec_SQL(c, EXEC_EOF) ? QStringLiteral("") : Ret_ParametroPChar(c, QStringLiteral("sessao"));
    } catch (const std::exception&) {
        return QString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int porta = argc > 1 ? std::atoi(argv[1]) : 0;
    mrqservices::ServidorCentralSeq servidor;
    const QString pasta = QCoreApplication::applicationDirPath();
    const bool banco = QFile::exists(pasta + QStringLiteral("/dk_cmyf.ini"));
    if (banco) {
        Host_Configurar(pasta);
        servidor.vigiarSessoes(sessao);
    }
    if (servidor.iniciar(porta) <= 0) {
        std::fprintf(stderr, "central_seq: não foi possível escutar na porta %d\n", porta);
        return 1;
    }
    std::printf("%d\n", servidor.porta());
    std::fflush(stdout);
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);
    qsizetype mostradas = 0;
    while (!g_parar) {
        const auto reqs = servidor.requisicoes();
        for (; mostradas < reqs.size(); ++mostradas) {
            QStringList campos;
            for (const auto& [n, v] : reqs[mostradas].campos) campos << n + QLatin1Char('=') + v;
            std::printf("%s %s\n", qPrintable(reqs[mostradas].caminho),
                        qPrintable(campos.join(QLatin1Char('&'))));
        }
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    servidor.parar();
    if (banco) Host_Finalizar();
    return 0;
}
