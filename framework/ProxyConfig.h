#pragma once
// The network settings of a branch (table scfsrv) as one value object: proxy host, port, user,
// password and kind, connection mode, servers and time-out. Everything is empty or 0 when new.

#include <QString>
#include <cstdint>

class TProxyConfig {
public:
    TProxyConfig() = default;

    std::int32_t Fg() const { return fg_; }  // srv_fg
    const QString& ProxyHost() const { return proxyHost_; }
    std::int32_t ModoConexao() const { return modoConexao_; }
    const QString& ProxyPass() const { return proxyPass_; }
    std::int32_t ProxyPort() const { return proxyPort_; }
    const QString& ProxyUser() const { return proxyUser_; }
    const QString& Servidor() const { return servidor_; }
    const QString& ServidorAux() const { return servidorAux_; }
    std::int32_t Timeout() const { return timeout_; }
    std::int32_t ProxyTipo() const { return proxyTipo_; }

    void SetFg(const std::int32_t& v) { fg_ = v; }
    // Host and servers are short texts: at most 255 characters are kept.
    void SetProxyHost(const QString& v) { proxyHost_ = v.left(255); }
    void SetModoConexao(const std::int32_t& v) { modoConexao_ = v; }
    void SetProxyPass(const QString& v) { proxyPass_ = v; }
    void SetProxyPort(const std::int32_t& v) { proxyPort_ = v; }
    void SetProxyUser(const QString& v) { proxyUser_ = v; }
    void SetServidor(const QString& v) { servidor_ = v.left(255); }
    void SetServidorAux(const QString& v) { servidorAux_ = v.left(255); }
    void SetTimeout(const std::int32_t& v) { timeout_ = v; }
    void SetProxyTipo(const std::int32_t& v) { proxyTipo_ = v; }

private:
    std::int32_t fg_ = 0;
    QString proxyHost_;
    std::int32_t modoConexao_ = 0;
    QString proxyPass_;
    std::int32_t proxyPort_ = 0;
    QString proxyUser_;
    QString servidor_;
    QString servidorAux_;
    std::int32_t timeout_ = 0;
    std::int32_t proxyTipo_ = 0;
};
