#include "bench/replay/ReplayComandos.h"

#include <mysql.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "testing/TestEnvironment.h"

namespace replay {

Gravacao::~Gravacao() {
    gravando_ = guardando_ = false;
    if (instalado_) Host_SetGanchoComando(std::move(anterior_));
}

void Gravacao::instala() {
    if (instalado_) return;
    anterior_ = Host_SetGanchoComando([this](const Host_Comando& c) {
        if (anterior_) anterior_(c);
        if (guardando_ && c.sql.startsWith("prepare ")) preparos_.push_back(c);
        if (gravando_) comandos_.push_back(c);
    });
    instalado_ = true;
}

void Gravacao::iniciar() {
    comandos_.clear();
    comandos_.reserve(4096);
    instala();
    gravando_ = true;
}

void Gravacao::parar() {
    if (!gravando_) return;
    gravando_ = false;
    // Off the trace again unless it keeps the PREPAREs: the host library builds no record then.
    if (!guardando_) {
        Host_SetGanchoComando(std::move(anterior_));
        anterior_ = {};
        instalado_ = false;
    }
}

void Gravacao::guardaPreparos() {
    guardando_ = true;
    instala();
}

struct Replay::Conexao {
    MYSQL* mysql = nullptr;
};

Replay::Replay() : c_(new Conexao) {
    c_->mysql = mysql_init(nullptr);
    mysql_options(c_->mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(c_->mysql, nullptr, "root", "", mrqtest::databaseName().toUtf8().constData(), 0,
                            mrqtest::dbSocket().toUtf8().constData(), CLIENT_FOUND_ROWS)) {
        std::fprintf(stderr, "replay connect: %s\n", mysql_error(c_->mysql));
        std::exit(1);
    }
    executa("set session sql_mode='NO_ENGINE_SUBSTITUTION'");
}

Replay::~Replay() {
    mysql_close(c_->mysql);
    delete c_;
}

void Replay::executa(const QByteArray& sql) {
    if (mysql_real_query(c_->mysql, sql.constData(), static_cast<unsigned long>(sql.size()))) {
        std::fprintf(stderr, "replay: %s\n%s\n", mysql_error(c_->mysql), sql.constData());
        std::exit(1);
    }
    if (MYSQL_RES* r = mysql_store_result(c_->mysql)) {
        while (mysql_fetch_row(r)) {
        }
        mysql_free_result(r);
    }
}

void Replay::prepara(const std::vector<Host_Comando>& preparos) {
    for (const Host_Comando& p : preparos) {
        if (std::find(preparados_.begin(), preparados_.end(), p.sql) != preparados_.end()) continue;
        executa(p.sql);
        preparados_.push_back(p.sql);
    }
}

double Replay::reproduz(const std::vector<Host_Comando>& comandos) {
    std::vector<QByteArray> textos;
    textos.reserve(comandos.size());
    for (const Host_Comando& c : comandos) textos.push_back(c.sql);
    executa("start transaction");
    QElapsedTimer t;
    t.start();
    for (const QByteArray& q : textos) executa(q);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    executa("rollback");
    return ms;
}

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void imprime(const char* caso, const Razao& r, int itens) {
    const double run = mediana(r.run), rp = mediana(r.replay);
    std::printf("%s: %.2f statements per item, run %.3f ms per item, replay %.3f ms per item, ratio %.2f\n",
                caso, static_cast<double>(r.comandos) / itens, run / itens, rp / itens, r.valor());
}

void imprimeRazao(const char* nome, const std::vector<Razao>& casos) {
    double pior = 0;
    for (const Razao& r : casos) pior = std::max(pior, r.valor());
    std::printf("ratio %s: %.2f\n", nome, pior);
}

}  // namespace replay
