#pragma once
// Mail through SMTP (libcurl): one message with a text body and one attached file.

#include <string>

namespace quornfe {

struct ServidorEmail {
    std::string host;
    int porta = 25;
    int conexao = 0;  // 0 plain, 1 SSL from the start (smtps), 2 STARTTLS
    std::string usuario, senha;
    int timeoutMs = 30000;
};

// "" when the server took the message, else the reason.
std::string EnviarEmail(const ServidorEmail& servidor, const std::string& remetente, const std::string& para,
                        const std::string& assunto, const std::string& texto, const std::string& anexo,
                        const std::string& nomeAnexo);

}  // namespace quornfe
