/*
 * Sends one e-mail over SMTP through libcurl, with a plain-text body and an XML file attached, and
 * returns "" on success or a fault message. The recipient field is split into separate addresses,
 * which become the SMTP envelope recipients and the To header. The subject is sent as a UTF-8
 * base64 encoded word. libcurl's global setup runs once per process, before any handle is made.
 */
#include "platform/engines/Email.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <mutex>
#include <vector>

namespace quornfe {
namespace {

// A header word of any characters (RFC 2047).
std::string Base64(const std::string& s) {
    // EVP_EncodeBlock writes 4 characters per 3 bytes, rounded up, plus a terminating NUL. For 5
    // bytes the buffer is 4*2+1 = 9, and the resize to the returned length (8) drops the NUL.
    std::string r(4 * ((s.size() + 2) / 3) + 1, '\0');
    r.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                             reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size())));
    return r;
}

// The addresses of a recipient field as the registers keep it: a list separated by ";" or ",",
// often with a closing separator ("maria@exemplo.com.br;"); each one is a recipient of its own.
std::vector<std::string> Enderecos(const std::string& lista) {
    std::vector<std::string> r;
    std::string atual;
    // fechar trims spaces and tabs and keeps only non-empty pieces. So "a@x; b@y;" gives "a@x" and
    // "b@y", and ";;" gives nothing.
    const auto fechar = [&] {
        const auto ini = atual.find_first_not_of(" \t");
        if (ini != std::string::npos) r.push_back(atual.substr(ini, atual.find_last_not_of(" \t") - ini + 1));
        atual.clear();
    };
    for (char ch : lista) {
        if (ch == ';' || ch == ',')
            fechar();
        else
            atual += ch;
    }
    // The last address has no separator after it, so it is closed here.
    fechar();
    return r;
}

}  // namespace

std::string EnviarEmail(const ServidorEmail& s, const std::string& remetente, const std::string& para,
                        const std::string& assunto, const std::string& texto, const std::string& anexo,
                        const std::string& nomeAnexo) {
    const std::vector<std::string> enderecos = Enderecos(para);
    if (enderecos.empty()) return "Endereço de e-mail inválido: " + para;
    static std::once_flag uma;
    // curl_global_init is not thread-safe; call_once runs it only once, even with concurrent
    // callers.
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* c = curl_easy_init();
    if (!c) return "Falha ao iniciar o envio do e-mail";
    const std::string url =
        std::string(s.conexao == 1 ? "smtps://" : "smtp://") + s.host + ":" + std::to_string(s.porta);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    if (s.conexao == 2) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!s.usuario.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, s.usuario.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, s.senha.c_str());
    }
    const std::string de = "<" + remetente + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.c_str());
    curl_slist* destinos = nullptr;
    std::string cabecalhoPara;
    for (const std::string& e : enderecos) {
        // Envelope recipients need angle brackets, while the To header lists the bare addresses
        // separated by commas.
        destinos = curl_slist_append(destinos, ("<" + e + ">").c_str());
        cabecalhoPara += (cabecalhoPara.empty() ? "" : ", ") + e;
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinos);
    curl_slist* cabecalhos = nullptr;
    cabecalhos = curl_slist_append(cabecalhos, ("From: " + remetente).c_str());
    cabecalhos = curl_slist_append(cabecalhos, ("To: " + cabecalhoPara).c_str());
    cabecalhos = curl_slist_append(cabecalhos, ("Subject: =?UTF-8?B?" + Base64(assunto) + "?=").c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
    curl_mime* mime = curl_mime_init(c);
    curl_mimepart* corpo = curl_mime_addpart(mime);
    curl_mime_data(corpo, texto.c_str(), CURL_ZERO_TERMINATED);
    curl_mime_type(corpo, "text/plain; charset=UTF-8");
    curl_mimepart* arquivo = curl_mime_addpart(mime);
    curl_mime_filedata(arquivo, anexo.c_str());
    curl_mime_filename(arquivo, nomeAnexo.c_str());
    curl_mime_type(arquivo, "application/xml");
    curl_mime_encoder(arquivo, "base64");
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeoutMs));
    // Keeps libcurl from using signals for the timeout, which would disturb other threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const CURLcode r = curl_easy_perform(c);
    // These are freed only after the transfer, because libcurl reads them during
    // curl_easy_perform, and they are freed on failure too.
    curl_mime_free(mime);
    curl_slist_free_all(cabecalhos);
    curl_slist_free_all(destinos);
    curl_easy_cleanup(c);
    if (r != CURLE_OK) return "Falha ao enviar o e-mail por " + url + ": " + curl_easy_strerror(r);
    return std::string();
}

}  // namespace quornfe
