<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>充值成功</title>
<link rel="stylesheet" href="/html/page.css">
</head>
<body>
<header><h1>充值成功</h1><p>正在返回Kelva币账户…</p></header>
</body>
</html>
