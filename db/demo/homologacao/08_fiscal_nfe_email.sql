-- The NF-e demo in homologation (scripts/run --nfe): branch 1 mails each authorised NF-e's XML to
-- its recipient through the loopback mail server that the script starts; @porta_smtp is its port.
update parnfe set nfe_servidor_email = '127.0.0.1', nfe_porta_email = @porta_smtp, nfe_tipo_conexao_email = 0
  where nfe_fg = 1;
