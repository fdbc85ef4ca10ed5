#!/bin/sh
# The test guest's first process: brings up the devices, runs the job the host
# packed beside it (/job.sh), reports the job's exit status on the serial
# console and powers off.
export PATH=/bin:/sbin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
for module in $(cat /modules); do
    modprobe "$module" 2>/dev/null
done
echo "guest: kernel $(uname -r)"
if [ -f /job.sh ]; then
    sh /job.sh
    status=$?
else
    echo "guest: no job"
    status=127
fi
sync
echo "MORVANE-JOB-EXIT $status"
poweroff -f
